// What a modified client can send within the server's rules must not reach past its own
// objects on the others' clients, nor flood their logs: a room client and a raw one.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

namespace proto = net::proto;

class HostilePeer : public RoomWithRawPeer {
 protected:
  void SetUp() override {
    RoomWithRawPeer::SetUp();
    lo = actor * proto::kViewsPerActor;
  }
  void Instantiate(const std::string& name, int first, int count) {
    raw->Send(proto::Instantiate{0, name, {}, {0, 0, 0, 1}, 0, first, count, {}});
    room->h.Frames(3);
  }
  std::size_t LogBytesSince(std::size_t cursor) {
    std::size_t n = 0;
    for (const auto& l : room->w(0).log().Since(cursor)) n += l.text.size();
    return n;
  }
  int lo = 0;
};

TEST_F(HostilePeer, AnInstantiationClaimingOtherViewIdsThanItsTemplateHasIsDropped) {
  // "Pair" has two views. Declared as one, its second view would take the id of the
  // sender's object made before (or, at the top of its range, the next player's first id).
  Instantiate("PlayerManager", lo + 2, 1);
  ASSERT_NE(room->ObjectOf(0, lo + 2), nullptr);
  engine::GameObject* before = room->ObjectOf(0, lo + 2);
  struct Case {
    int first, count;
  };
  for (Case c : {Case{lo + 1, 1}, Case{lo + 5, 3}}) {
    SCOPED_TRACE(c.count);
    Instantiate("Pair", c.first, c.count);
    EXPECT_EQ(room->ObjectOf(0, c.first), nullptr) << "not made";
  }
  EXPECT_EQ(room->ObjectOf(0, lo + 2), before) << "the earlier object keeps its id";
  EXPECT_EQ(room->w(0).FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_TRUE(room->w(0).log().Contains("claims 1 view ids for 2 views: dropped"));
  Instantiate("Pair", lo + 10, 2);
  EXPECT_NE(room->ObjectOf(0, lo + 11), nullptr) << "the honest count is made";
}

TEST_F(HostilePeer, ATemplateWithoutAViewIsNeverMadeSoNothingPilesUpThatNoDestroyCouldTake) {
  for (int i = 0; i < 5; ++i) {
    Instantiate("Plain", lo + 1, 1);
    raw->Send(proto::Destroy{0, lo + 1});  // the server forgets it; a copy here would stay
    room->h.Frames(2);
  }
  EXPECT_EQ(room->w(0).Find("Plain(Clone)"), nullptr);
  EXPECT_FALSE(raw->disconnected());
  EXPECT_TRUE(room->w(0).log().Contains("the template has no network view, dropped"));
  EXPECT_EQ(room->rep(0).Instantiate("Plain", {}, {0, 0, 0, 1}), nullptr) << "nor made by this client";
}

TEST_F(HostilePeer, ADerivedTemplateCountsTheViewsOfItsBase) {
  Instantiate("DerivedPair", lo + 1, 1);
  EXPECT_EQ(room->ObjectOf(0, lo + 1), nullptr);
  Instantiate("DerivedPair", lo + 3, 2);
  ASSERT_NE(room->ObjectOf(0, lo + 3), nullptr);
  EXPECT_NE(room->ObjectOf(0, lo + 4), nullptr);
  net::NetworkView* own = room->rep(0).Instantiate("DerivedPair", {}, {0, 0, 0, 1})->GetComponent<net::NetworkView>();
  EXPECT_EQ(room->ObjectOf(0, own->viewID() + 1)->transform()->root(), own->transform()) << "two ids taken";
}

TEST_F(HostilePeer, DestroyingAnObjectHungUnderAnotherPlayersObjectTakesOnlyIt) {
  // Held items hang in their holder's hand on every client; their creator's destroy must
  // take the item, never the holder it hangs from.
  net::NetworkView* mine = room->rep(0).Instantiate("PlayerManager", {}, {0, 0, 0, 1})->GetComponent<net::NetworkView>();
  Instantiate("PlayerManager", lo + 1, 1);
  engine::GameObject* held = room->ObjectOf(0, lo + 1);
  ASSERT_TRUE(mine && held);
  held->transform()->SetParent(mine->transform(), false);
  raw->Send(proto::Destroy{0, lo + 1});
  ASSERT_TRUE(room->Until([&] { return room->ObjectOf(0, lo + 1) == nullptr; }, 2));
  room->h.Frames(2);
  EXPECT_EQ(room->ObjectOf(0, mine->viewID()), mine->gameObject()) << "the holder is still there";
  EXPECT_FALSE(mine->gameObject()->destroyPending());
}

TEST_F(HostilePeer, AFloodOfBadCallsCostsOneShortLineOfLogPerKind) {
  Instantiate("PlayerManager", lo + 1, 1);
  const std::string longName(4000, 'x');
  std::size_t cursor = room->w(0).log().written();
  for (int i = 0; i < 200; ++i) {
    raw->Send(proto::Rpc{0, 5, longName, proto::RpcTarget::Others, {}});                // no such view here
    raw->Send(proto::Rpc{0, lo + 1, longName, proto::RpcTarget::Others, {}});           // no such call
    raw->Send(proto::Rpc{0, lo + 1, "Hit", proto::RpcTarget::Others, {engine::Value(longName)}});  // wrong arguments
    if (i % 20 == 19) room->h.Frames(1);
  }
  room->h.Frames(3);
  EXPECT_FALSE(raw->disconnected()) << "within the server's limits";
  EXPECT_EQ(room->w(0).log().Since(cursor).size(), 3u);
  EXPECT_LT(LogBytesSince(cursor), 1000u) << "names are cut in the log";
  EXPECT_TRUE(room->w(0).log().Contains("that does not exist here: dropped"));
  EXPECT_TRUE(room->w(0).log().Contains("arguments do not match"));
}

TEST_F(HostilePeer, AFloodOfBadStreamsCostsOneLinePerKindOfFault) {
  Instantiate("PlayerManager", lo + 1, 1);
  ASSERT_NE(room->ProbeOf(0, lo + 1), nullptr);
  std::size_t cursor = room->w(0).log().written();
  std::uint32_t seq = 0;
  for (int i = 0; i < 100; ++i) {
    raw->Send(proto::Stream{0, lo + 1, ++seq, {engine::Value(1.f)}});                            // short
    raw->Send(proto::Stream{0, lo + 1, ++seq, {engine::Value(std::string("x")), engine::Value(1.f)}});  // mistyped
    room->h.Frames(1);
  }
  EXPECT_EQ(room->w(0).log().Since(cursor).size(), 2u);
  EXPECT_TRUE(room->w(0).log().Contains("state stream too short"));
  EXPECT_TRUE(room->w(0).log().Contains("expected float"));
  raw->Send(proto::Stream{0, lo + 1, ++seq, {engine::Value(3.f), engine::Value(std::int32_t{7})}});
  room->h.Frames(2);
  EXPECT_FLOAT_EQ(room->ProbeOf(0, lo + 1)->value, 3.f) << "a good stream still counts";
}

TEST_F(HostilePeer, AnObjectMadeAgainOnTheIdsOfADestroyedOneStartsItsStreamsAfresh) {
  // The child view of a twin streamed with a far-ahead sequence; once the twin is gone, a
  // new one on the same ids reads its streams from the start.
  Instantiate("Twin", lo + 1, 2);
  raw->Send(proto::Stream{0, lo + 2, 1000000, {engine::Value(1.f), engine::Value(std::int32_t{1})}});
  room->h.Frames(2);
  raw->Send(proto::Destroy{0, lo + 1});
  room->h.Frames(2);
  ASSERT_EQ(room->ObjectOf(0, lo + 2), nullptr);
  Instantiate("Twin", lo + 1, 2);
  net::NetworkView* child = room->rep(0).FindView(lo + 2);
  ASSERT_NE(child, nullptr);
  raw->Send(proto::Stream{0, lo + 2, 5, {engine::Value(5.f), engine::Value(std::int32_t{5})}});
  room->h.Frames(2);
  EXPECT_EQ(child->gameObject()->GetComponent<Probe>()->received, std::vector<int>{5});
}

}  // namespace
}  // namespace nettest
