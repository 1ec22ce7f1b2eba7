// Two players in the school level (client 0 hosts): a door opened with one player's key opens
// for both, a mission claim pays everybody, a rune pays only its collector, and events on one
// player's character stay on that player's client.
#include <gtest/gtest.h>

#include "engine/media/post_process.h"
#include "game/level/open_door.h"
#include "net/network_view.h"
#include "tests/game/level/level_fixture.h"

namespace {

using game::KeyType;

struct LevelForTwo : ::testing::Test {
  leveltest::Level level{2};
};

TEST_F(LevelForTwo, ADoorAMissionAndARuneAcrossTheRoom) {
  level.GiveKey(KeyType::Yellow, 0);
  level.GiveKey(KeyType::Yellow, 1);
  int coins0 = level.coins(0), coins1 = level.coins(1);

  // Client 2 opens the yellow door with its own key.
  level.Stand({7.5f, 0.05f, -1.2f}, 1);
  level.Tap(level.At("YellowDoor", 1), 1);
  ASSERT_TRUE(level.r.Until([&] { return level.w(0).Find("YellowDoor")->GetComponent<game::OpenDoor>()->_isOpen; }));
  EXPECT_TRUE(level.w(1).Find("YellowDoor")->GetComponent<game::OpenDoor>()->_isOpen);
  EXPECT_EQ(level.Keys(KeyType::Yellow, 1), 0);
  EXPECT_EQ(level.Keys(KeyType::Yellow, 0), 1) << "the other player's key is untouched";

  // Client 2 claims mission 1: both currencies rise by 30.
  level.Stand({20, 0.05f, 6.6f}, 1);
  level.Tap(level.At("Mission1(Clone)", 1), 1);
  ASSERT_TRUE(level.r.Until([&] { return !level.w(0).Find("Mission1(Clone)"); }));
  level.Frames(5);
  EXPECT_FALSE(level.w(1).Find("Mission1(Clone)"));
  EXPECT_EQ(level.coins(0), coins0 + 30);
  EXPECT_EQ(level.coins(1), coins1 + 30);

  // Client 2 collects a rune: only its currency rises, the rune is gone on both.
  engine::GameObject* rune = level.w(1).FindGameObjectsWithTag("Mission5").front();
  int view = rune->GetComponent<net::NetworkView>()->viewID();
  engine::Vector3 at = rune->transform()->position();
  level.Stand({at.x, at.y - 0.95f, at.z + 1.2f}, 1);
  level.Tap(at, 1);
  ASSERT_TRUE(level.r.Until([&] { return !level.r.rep(0).FindView(view); }));
  level.Frames(5);
  EXPECT_FALSE(level.r.rep(1).FindView(view));
  EXPECT_EQ(level.coins(1), coins1 + 30 + 250);
  EXPECT_EQ(level.coins(0), coins0 + 30);
  EXPECT_EQ(level.w(0).FindGameObjectsWithTag("Mission5").size(), 4u);
  EXPECT_EQ(level.analytics(0).Count("first_rune_collected"), 0u);
  EXPECT_EQ(level.analytics(1).Count("first_rune_collected"), 1u);
}

TEST_F(LevelForTwo, AnotherPlayersCharacterInTheDarkRoomChangesNothingHere) {
  level.Stand({22.5f, 0.05f, -7}, 1);
  level.Seconds(2.5f);
  auto radius = [&](int i) {
    return level.w(i).Find("DarkRoomVolume")->GetComponent<engine::PostProcessVolume>()->profile.ambientOcclusion.radius;
  };
  EXPECT_EQ(radius(1), 5.f);
  EXPECT_EQ(radius(0), 0.f);
  EXPECT_EQ(level.analytics(0).Count("darkroom_enter"), 0u);
  EXPECT_EQ(level.analytics(1).Count("darkroom_enter"), 1u);
}

TEST_F(LevelForTwo, OneTapMakesOneClaimWhateverTheNumberOfCharacters) {
  int coins0 = level.coins(0), coins1 = level.coins(1);
  level.Stand({40, 0.05f, -6.6f}, 0);
  level.Tap(level.At("Tukva(Clone)", 0), 0);
  level.Frames(10);
  EXPECT_EQ(level.coins(0), coins0 + 40) << "the other character's handler does not claim again";
  EXPECT_EQ(level.coins(1), coins1 + 40);
}

}  // namespace

// A rune collected before a player joins is not in that player's level: the joiner sees only
// the runes still there, whoever collected it.
struct LevelWithALateJoiner : ::testing::TestWithParam<int> {
  leveltest::Level level{3, 1, "", 1};
};

TEST_P(LevelWithALateJoiner, SeesOnlyTheRunesStillThere) {
  const int collector = GetParam();
  engine::GameObject* rune = level.w(collector).FindGameObjectsWithTag("Mission5").front();
  const int view = rune->GetComponent<net::NetworkView>()->viewID();
  const std::string name = rune->name();
  const engine::Vector3 at = rune->transform()->position();
  level.Stand({at.x, at.y - 0.95f, at.z + 1.2f}, collector);
  level.Tap(at, collector);
  ASSERT_TRUE(level.r.Until([&] { return !level.r.rep(0).FindView(view) && !level.r.rep(1).FindView(view); }));
  level.Frames(10);

  level.JoinLate(2, 3);
  level.Seconds(1);
  EXPECT_FALSE(level.r.rep(2).FindView(view));
  const auto runes = level.w(2).FindGameObjectsWithTag("Mission5");
  EXPECT_EQ(runes.size(), 4u);
  for (engine::GameObject* r : runes)
    EXPECT_FALSE(r->name() == name && engine::Vector3::Distance(r->transform()->position(), at) < 0.01f)
        << "the collected rune is back for the joiner";
}

INSTANTIATE_TEST_SUITE_P(CollectedByTheHostOrAGuest, LevelWithALateJoiner, ::testing::Values(0, 1));
