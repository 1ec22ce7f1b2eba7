// Missions and rune collection for one player alone: reach, rewards, the board, the totem,
// the earnings panel and the rune milestones.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/ui/graphic.h"
#include "game/level/mission_complite.h"
#include "game/level/spawn_runes.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Plays one client through mission and rune claims and checks each reward in the three places it
// shows: the currency, the board text and the earnings panel. Some tests tap the screen, so camera
// aim and reach count; others call the claim methods on the character's handler directly, which
// puts exact timing and repeats under the test's control. Each test builds a new level, so the
// board is compared with fixed sums, while the currency is compared with its balance at the start.
struct Missions : ::testing::Test {
  game::MissionComplite* handler() { return level.me()->GetComponent<game::MissionComplite>(); }
  std::string Board() { return level.w().Find("MissionBoard/Money")->GetComponent<engine::Text>()->text; }
  std::size_t EarningsPanelPlays() {
    // Totals the plays of every animator state, so 0 means the panel never moved, whichever state
    // a claim would have used.
    return level.w().Find("LevelCanvas/ExpAddMessage")->GetComponent<engine::Animator>()->statesPlayed().total();
  }
  leveltest::Level level;
};

TEST_F(Missions, ATapReachesThreeUnitsAndTheBoardShowsTheEarningsWhileTheCurrencyGetsEachReward) {
  int start = level.coins();
  engine::Vector3 m1 = level.At("Mission1(Clone)");
  level.Stand({20, 0.05f, 4.3f});  // the object is more than 3 units from the camera
  level.Tap(m1);
  ASSERT_TRUE(level.w().Find("Mission1(Clone)"));
  EXPECT_EQ(level.coins(), start);

  level.Stand({20, 0.05f, 6.6f});
  level.Tap(m1);
  EXPECT_FALSE(level.w().Find("Mission1(Clone)"));
  EXPECT_EQ(Board(), "30 $");
  EXPECT_EQ(level.coins(), start + 30);

  level.Stand({52, 0.05f, 10});
  level.Tap(level.At("Painting(Clone)"));
  EXPECT_FALSE(level.w().Find("Painting(Clone)"));
  // The board keeps a running sum, 30 for the first mission plus 35 for the painting. Paying out
  // that sum again on the second claim would leave the currency at start + 95.
  EXPECT_EQ(Board(), "65 $");
  EXPECT_EQ(level.coins(), start + 65) << "each claim pays its own reward, not the game's earnings again";
  EXPECT_EQ(EarningsPanelPlays(), 0u) << "the earnings panel is for runes";
}

TEST_F(Missions, TheTotemCannotBeClaimedAgainDuringItsLastThreeSeconds) {
  int start = level.coins();
  engine::GameObject* totem = level.w().Find("Totem(Clone)");
  ASSERT_NE(totem, nullptr);
  level.Stand({40, 0.05f, 6.6f});
  level.Tap(level.At("Totem(Clone)"));
  EXPECT_EQ(level.coins(), start + 50);
  // The object is still in the level at this point, so losing its tag is the visible sign that it
  // has been claimed.
  EXPECT_EQ(totem->tag(), "Untagged");
  EXPECT_TRUE(totem->transform()->Find("MagicFear")->gameObject()->activeSelf());
  level.Tap(level.At("Totem(Clone)"));
  handler()->ClaimMission2();  // a late claim from another player
  EXPECT_EQ(level.coins(), start + 50);
  EXPECT_TRUE(level.w().Find("Totem(Clone)"));
  level.Seconds(3.1f);
  EXPECT_FALSE(level.w().Find("Totem(Clone)"));
}

TEST_F(Missions, AClaimArrivingTwiceInOneFramePaysOnceAndAClaimForAMissingObjectPaysNothing) {
  int start = level.coins();
  // No frame runs between these two calls, so the second must be refused without waiting for the
  // object to leave the level.
  handler()->ClaimMission4();
  handler()->ClaimMission4();
  level.Frame();
  EXPECT_EQ(level.coins(), start + 40);
  EXPECT_EQ(Board(), "40 $");
  handler()->ClaimMission4();  // the pumpkin is gone now
  EXPECT_EQ(level.coins(), start + 40);
}

TEST_F(Missions, ARuneTapPaysTheCollectorShowsTheEarningsPanelAndRemovesTheRune) {
  int start = level.coins();
  engine::GameObject* rune = level.w().FindGameObjectsWithTag("Mission5").front();
  engine::Vector3 at = rune->transform()->position();
  // Teleport next to it on its own floor, whatever room it is in.
  level.Stand({at.x, at.y - 0.95f, at.z + 1.2f});
  level.Tap(at);
  EXPECT_EQ(level.coins(), start + 250);
  EXPECT_EQ(Board(), "250 $");
  EXPECT_EQ(level.w().FindGameObjectsWithTag("Mission5").size(), 4u);
  EXPECT_EQ(EarningsPanelPlays(), 1u);
  EXPECT_EQ(level.analytics().Count("first_rune_collected"), 1u);
  EXPECT_EQ(handler()->count, 1);
}

TEST_F(Missions, TheFifthRuneLogsAllRunesOnceAndASixthLogsNothing) {
  auto* spawner = level.w().Find("RuneSpots")->GetComponent<game::SpawnRunes>();
  for (int k = 0; k < 5; ++k) {
    // The frame after each claim lets the taken rune leave the tag lookup, so the next front() is
    // a different one.
    handler()->ClaimMission5(level.w().FindGameObjectsWithTag("Mission5").front()->transform());
    level.Frame();
  }
  EXPECT_EQ(level.analytics().Count("all_runes_collected"), 1u);
  EXPECT_EQ(level.analytics().Count("first_rune_collected"), 1u);
  level.Frames(2);
  // A top-up places runes only when two or fewer are left; with all five claimed it supplies the
  // sixth.
  spawner->RespawnRunes();
  level.Frame();
  handler()->ClaimMission5(level.w().FindGameObjectsWithTag("Mission5").front()->transform());
  EXPECT_EQ(handler()->count, 6);
  // The count has passed five here, so a milestone that fired at five or more would log a second
  // time.
  EXPECT_EQ(level.analytics().Count("all_runes_collected"), 1u);
}

TEST_F(Missions, ATappedItemWithinReachGoesToTheStore) {
  engine::GameObject* torch = level.w().Find("Torch(Clone)");
  ASSERT_NE(torch, nullptr);
  engine::Vector3 at = torch->transform()->position();
  level.Stand({at.x - 1.2f, 0.05f, at.z});  // the lighter lies on the other side
  level.Tap(level.At("Torch(Clone)"));
  level.Frames(5);
  EXPECT_FALSE(level.w().Find("Torch(Clone)"));
  EXPECT_EQ(level.store()->GetItemSlot(0)->Item->ItemName, "Torch");
}

}  // namespace
