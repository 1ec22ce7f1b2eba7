// A player flooding the room with its own death and revival notices: every other client
// hides the notice once when it times out, not once per notice, so no honest client floods
// the room back (the server would disconnect it for the rate).
#include <map>

#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

/// Counts the notice hidings that reach a character, by sender.
class HideTally : public engine::Component {
 public:
  std::map<int, int> from;
  void Hide(const engine::RpcInfo& info) { ++from[info.senderActor]; }
};

const bool kTallyRegistered = [] {
  engine::TypeRegistry::Global().Add<HideTally>("HideTally", [](engine::TypeBuilder<HideTally>& t) {
    t.rpc<&HideTally::Hide>("PlayerDieText3", engine::RpcCaller::Anyone);
  });
  return true;
}();

using NoticeFlood = gametest::MonstersInLevel;

TEST_F(NoticeFlood, ManyNoticesFromOnePlayerMakeEachOtherClientHideItOnce) {
  ASSERT_TRUE(kTallyRegistered);
  game::diepanel* guest = gametest::Die(r, 1);
  auto* tally = guest->gameObject()->AddComponent<HideTally>();
  for (int i = 0; i < 100; ++i) {
    guest->PV->RPC("PlayerDieTextVOZRD", net::RemoteTarget::All);
    if (i % 10 == 9) r.h.Frames(1);
  }
  ASSERT_TRUE(r.Until([&] { return gametest::NoticeShown(r, 0); }, 1.f));
  r.Seconds(game::diepanel::kRevivalNoticeSeconds + 1.5f);
  EXPECT_FALSE(gametest::NoticeShown(r, 0)) << "the notice still goes";
  EXPECT_EQ(tally->from[r.rc(0).LocalPlayer().actorNumber], 1) << "one hiding from the host";
  EXPECT_EQ(tally->from[r.rc(1).LocalPlayer().actorNumber], 1) << "and one from the sender itself";
}

}  // namespace
