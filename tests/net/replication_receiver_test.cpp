// What the room client itself refuses, whatever reached it: a peer on the line that skips the
// server's checks (a patched or hostile server) still cannot make objects on ids it does not own.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/net/scripted_server.h"

namespace nettest {
namespace {

namespace proto = net::proto;

class ReceiverViewIds : public ClientOnAScriptedLine {
 protected:
  void SetUp() override {
    ClientOnAScriptedLine::SetUp();
    EnterRoom(2);
  }
  /// Serves player `sender`'s instantiation of the one-view template on `first`, `count` ids.
  void Instantiate(int sender, int first, int count, const char* templateName = "PlayerManager") {
    Serve(proto::Instantiate{sender, templateName, {}, {0, 0, 0, 1}, 0, first, count, {}});
  }
  engine::GameObject* At(int id) {
    net::NetworkView* v = net::Replication::Of(h.world()).FindView(id);
    return v ? v->gameObject() : nullptr;
  }
  static constexpr int kPer = proto::kViewsPerActor;
};

TEST_F(ReceiverViewIds, AnInstantiationOutsideItsSendersIdsIsDroppedHere) {
  struct Case {
    const char* what;
    int sender, first, count;
  };
  for (Case c : {Case{"on this client's own ids", 3, 2 * kPer + 1, 1}, Case{"on the scene's ids", 3, 5, 1},
                 Case{"as the room itself", 0, 7, 1}, Case{"running into the next player's ids", 3, 4 * kPer - 1, 2},
                 Case{"on a negative id", 3, -kPer + 1, 1}, Case{"with no ids at all", 3, 3 * kPer + 1, 0}}) {
    SCOPED_TRACE(c.what);
    Instantiate(c.sender, c.first, c.count, c.count == 2 ? "Pair" : "PlayerManager");
    EXPECT_EQ(At(c.first), nullptr);
    EXPECT_EQ(At(c.first + c.count - 1), nullptr);
  }
  EXPECT_TRUE(h.world().FindObjectsOfType<Probe>().empty()) << "nothing was made";
  EXPECT_TRUE(h.world().log().Contains("outside its view ids: dropped"));
  Instantiate(3, 3 * kPer + 1, 1);
  ASSERT_NE(At(3 * kPer + 1), nullptr) << "the sender's own ids are fine";
  EXPECT_EQ(At(3 * kPer + 1)->GetComponent<net::NetworkView>()->ownerActorNr(), 3);
}

}  // namespace
}  // namespace nettest
