// Deaths seen by a room: the host's rat kills the guest, both clients show the notice with the
// guest's nickname, the guest revives by its button where it died and a crawler comes; a player
// who joins after a death sees neither the notice nor the ghost.
#include <gtest/gtest.h>

#include "game/rooms/room_manager.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::CopyOf;
using gametest::GameRoom;
using gametest::Line;
using gametest::NoticeShown;

struct NamedPlayersInLevel : gametest::MonstersInLevel {
  void SetUp() override {
    r.rc(0).SetNickName("Ann");
    r.rc(1).SetNickName("Bob");
    MonstersInLevel::SetUp();
  }
};

TEST_F(NamedPlayersInLevel, TheHostsRatKillsTheGuestWhoRevivesWhereItDiedAndACrawlerComes) {
  engine::GameObject* guest = gametest::Own(r, 1);
  npc::PlayerHealth* health = guest->GetComponent<npc::PlayerHealth>();
  health->CurrentHealth = 10;
  guest->transform()->set_position(Rat(0)->transform()->position() + Vector3{0, 0, -2.5f});
  ASSERT_TRUE(r.Until([&] { return health->CurrentHealth == 0; }, 10.f));
  EXPECT_EQ(health->damagerTag, "Rat");
  const Vector3 diedAt = guest->transform()->position();
  ASSERT_TRUE(r.Until([&] { return NoticeShown(r, 0) && NoticeShown(r, 1); }, 1.f));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Line(r, i, "textplayer1")->text, "Bob") << i;
    EXPECT_EQ(Line(r, i, "textplayer2")->text, "умер") << i;
    EXPECT_EQ(Line(r, i, "textplayer1")->color, (engine::Color{1, 0, 0, 1})) << i;
  }
  EXPECT_EQ(CopyOf(r, 0, guest)->layer(), game::diepanel::kGhostLayer);
  ASSERT_TRUE(r.Until([&] { return gametest::DeathScreenShown(r, 1); }, 2.5f));
  EXPECT_FALSE(gametest::DeathScreenShown(r, 0));
  // The guest walks on as a ghost for a while, then presses revive.
  r.Seconds(3.f);
  ASSERT_FALSE(NoticeShown(r, 0));
  gametest::Screen(r, 1)->vozrojdenie();
  ASSERT_TRUE(r.Until([&] { return NoticeShown(r, 0) && NoticeShown(r, 1); }, 1.f));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Line(r, i, "textplayer1")->text, "Bob") << i;
    EXPECT_EQ(Line(r, i, "textplayer2")->text, "возродился") << i;
  }
  EXPECT_EQ(health->CurrentHealth, 100);
  EXPECT_LT(Vector3::Distance(guest->transform()->position(), diedAt), 0.3f);
  EXPECT_EQ(CopyOf(r, 0, guest)->layer(), game::diepanel::kAliveRootLayer);
  EXPECT_TRUE(r.Until([&] { return gametest::Named(r.w(0), "Crawler(Clone)") && gametest::Named(r.w(1), "Crawler(Clone)"); }, 1.f));
  EXPECT_TRUE(r.Until([&] { return !gametest::Named(r.w(0), "player1 1(Clone)"); }, 1.f)) << "the body goes";
}

TEST(DeathJoiner, APlayerWhoJoinsAfterADeathSeesNeitherNoticeNorGhost) {
  GameRoom r(3, 8);
  for (int i = 0; i < 3; ++i) r.rc(i).ConnectUsingSettings();
  ASSERT_TRUE(r.Until([&] { return r.rc(0).IsConnectedAndReady() && r.rc(1).IsConnectedAndReady() && r.rc(2).IsConnectedAndReady(); }));
  ASSERT_TRUE(r.rc(0).CreateRoom("71717", {.maxPlayers = 4, .playerTtl = 15000}));
  ASSERT_TRUE(r.Until([&] { return r.rc(0).InRoom(); }));
  ASSERT_TRUE(r.rc(1).JoinRoom("71717"));
  ASSERT_TRUE(r.Until([&] { return r.rc(1).InRoom(); }));
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  engine::GameObject* dead = gametest::Own(r, 1);
  gametest::HealthOf(r, 1)->TakeDamage(npc::PlayerHealth::kMaxHit, "Slime");
  ASSERT_TRUE(r.Until([&] { return NoticeShown(r, 0); }, 1.f));
  // The joiner comes the way the lobby brings it, with its room manager.
  r.w(2).CreateObject("RoomManager")->AddComponent<game::RoomManager>();
  ASSERT_TRUE(r.rc(2).JoinRoom("71717"));
  ASSERT_TRUE(r.InLevelWith(2, 3));
  r.Seconds(0.5f);
  EXPECT_FALSE(NoticeShown(r, 2));
  engine::GameObject* seen = CopyOf(r, 2, dead);
  ASSERT_TRUE(seen);
  EXPECT_NE(seen->layer(), game::diepanel::kGhostLayer);
}

// A dead player's death screen stays up while another player comes into the room: the
// newcomer's character arriving used to close it, and the dead player walked on at no health.
TEST(DeathJoiner, ADeadPlayersScreenStaysUpWhenSomeoneComesIn) {
  GameRoom r(3, 8);
  r.Gather("71719", 2);
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  npc::PlayerHealth* health = gametest::HealthOf(r, 1);
  health->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
  ASSERT_TRUE(r.Until([&] { return gametest::DeathScreenShown(r, 1); }, 3.f));
  r.w(2).CreateObject("RoomManager")->AddComponent<game::RoomManager>();
  r.Join("71719", 2);
  ASSERT_TRUE(r.InLevelWith(2, 3));
  ASSERT_TRUE(r.Until([&] { return r.w(1).FindGameObjectsWithTag("Player").size() >= 3; }, 3.f)) << "the newcomer arrives";
  r.Seconds(0.5f);
  EXPECT_TRUE(gametest::DeathScreenShown(r, 1)) << "still dead, still on the death screen";
  EXPECT_EQ(health->CurrentHealth, 0);
  // Its revive button still brings it back.
  gametest::Screen(r, 1)->vozrojdenie();
  ASSERT_TRUE(r.Until([&] { return health->CurrentHealth == 100; }, 1.f));
  EXPECT_FALSE(gametest::DeathScreenShown(r, 1));
}

// The link drops in the frame the player dies: the death's notices, sent a moment later,
// have no room to go to and are let go without an error.
TEST(DeathOffline, APlayerWhoseLinkDropsAsItDiesLogsNoError) {
  GameRoom r(2, 8);
  r.Gather("71718");
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  const std::size_t before = r.w(1).log().lines().size();
  gametest::HealthOf(r, 1)->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
  r.rc(1).Disconnect();
  r.Seconds(6.f);
  const auto& lines = r.w(1).log().lines();
  for (std::size_t i = before; i < lines.size(); ++i)
    EXPECT_NE(lines[i].level, engine::LogLevel::Error) << lines[i].text;
}

}  // namespace
