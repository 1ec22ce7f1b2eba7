// The NPC package's brain: it chases and bites a player it sees, not one behind a wall, leaves
// a dead player alone, gives up on a player it cannot reach and never stays stuck.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/platform/npc/npc_world.h"

namespace {

using engine::Vector3;
using npc::BrainState;

struct Brain : ::testing::Test, npctest::NpcWorld {
  void SetUp() override { Floor(); }
};

TEST_F(Brain, ChasesAPlayerInSightAndBitesWithCooldownRecordingItsTag) {
  BuildNav();
  Monster({-8, 0, 0});
  Player({0, 0, 0});
  Seconds(5);
  EXPECT_EQ(brain->state(), BrainState::Chase);
  EXPECT_LT(Vector3::Distance(brain->transform()->position(), {0, 0, 0}), brain->attackReach + 0.1f);
  const int bites = brain->attacksMade();
  ASSERT_GE(bites, 1);
  EXPECT_EQ(health->CurrentHealth, 100 - bites * brain->attackDamage);
  EXPECT_EQ(health->damagerTag, "Rat");
  // One bite per cooldown.
  Seconds(3 * brain->attackCooldown);
  EXPECT_NEAR(brain->attacksMade() - bites, 3, 1);
}

TEST_F(Brain, AWallHidesThePlayer) {
  // A closed room round the player: seen from outside only through its walls.
  Box("RoomN", {3, 0, 3}, {9, 3, 3.2f});
  Box("RoomS", {3, 0, -3.2f}, {9, 3, -3});
  Box("RoomE", {9, 0, -3}, {9.2f, 3, 3});
  Box("RoomW", {2.8f, 0, -3}, {3, 3, 3});
  BuildNav();
  auto* m = Monster({-8, 0, 0});
  m->GetComponent<npc::MonsterBrain>()->wanderRadius = 0.5f;  // stays where it is
  Player({6, 0, 0});
  Seconds(4);
  EXPECT_EQ(brain->target(), nullptr);
  EXPECT_EQ(health->CurrentHealth, 100);
}

TEST_F(Brain, KillsOnceThenLeavesTheDeadPlayerAlone) {
  BuildNav();
  Monster({-3, 0, 0});
  Player({0, 0, 0});
  health->CurrentHealth = 15;
  Seconds(6);
  EXPECT_EQ(health->CurrentHealth, 0);
  EXPECT_TRUE(damage->dead);
  EXPECT_EQ(brain->target(), nullptr);
  const int bites = brain->attacksMade();
  Seconds(3);
  EXPECT_EQ(brain->attacksMade(), bites);
}

TEST_F(Brain, GivesUpOnAPlayerItCannotReachAndNeverStaysStuck) {
  // The player stands on a tall block in plain sight that no path climbs.
  Box("Block", {4, 0, -1}, {6, 1.2f, 1});
  BuildNav();
  Monster({-8, 0, 0});
  Player({5, 1.2f, 0});
  float worst = 0.f;
  for (int k = 0; k < 60 * 20; ++k) {
    h.Step();
    worst = std::max(worst, brain->secondsWithoutProgress());
  }
  EXPECT_LE(worst, 5.f);
  EXPECT_EQ(health->CurrentHealth, 100);
}

TEST_F(Brain, HearsARunningPlayerBehindIt) {
  // A screen between them blocks sight; the player runs past.
  Box("Screen", {-2, 0, -4}, {-1.8f, 3, 4});
  BuildNav();
  Monster({-6, 0, 0});
  brain->wanderRadius = 0.5f;
  auto* p = Player({-1, 0, 2});
  Seconds(1);
  EXPECT_EQ(brain->target(), nullptr);
  for (int k = 0; k < 30; ++k) {  // 8 m/s for half a second
    p->transform()->set_position(p->transform()->position() + Vector3{0, 0, -8.f / 60.f});
    h.Step();
  }
  EXPECT_EQ(brain->target(), p);
}

TEST(PlayerHealth, HostileHitsAreBoundedAndDeathRunsOnce) {
  npctest::NpcWorld n;
  n.Player({0, 0, 0});
  n.health->NpcHitRPC(-30, "Rat");
  EXPECT_EQ(n.health->CurrentHealth, 100);
  n.health->NpcHitRPC(40, std::string(500, 'x'));
  EXPECT_EQ(n.health->CurrentHealth, 60);
  EXPECT_EQ(n.health->damagerTag.size(), 32u);
  n.health->NpcHitRPC(2000000000, "Slime");
  EXPECT_EQ(n.health->CurrentHealth, 0);
  EXPECT_TRUE(n.damage->dead);
  EXPECT_EQ(n.health->damagerTag, "Slime");
  n.health->NpcHitRPC(10, "Rat");
  EXPECT_EQ(n.health->damagerTag, "Slime") << "a dead player takes no more hits";
  n.health->Restore();
  EXPECT_EQ(n.health->CurrentHealth, 100);
  EXPECT_FALSE(n.damage->dead);
}

}  // namespace
