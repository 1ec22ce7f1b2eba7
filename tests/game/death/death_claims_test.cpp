// A dead player's taps claim nothing: death switches the character's mission handler off, and
// the revive button switches it back on.
#include <gtest/gtest.h>

#include "game/level/mission_complite.h"
#include "tests/game/death/death_room.h"
#include "tests/game/level/level_fixture.h"

namespace {

// The same tap from the same spot is tried dead and then alive, so only the handler's state can
// explain the different result.
TEST(DeathAndClaims, ADeadPlayerClaimsNothingAndARevivedOneDoes) {
  leveltest::Level level;
  const engine::Vector3 stand{40, 0.05f, -6.6f};
  // Taken before the death, so both later checks share one baseline: from 100 coins, the dead tap
  // must leave 100 and the revived one must give 140.
  const int coins = level.coins();
  auto* handler = gametest::Own(level.r, 0)->GetComponent<game::MissionComplite>();
  ASSERT_NE(handler, nullptr);

  gametest::HealthOf(level.r, 0)->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
  ASSERT_TRUE(level.r.Until([&] { return gametest::DeathScreenShown(level.r, 0); }));
  EXPECT_FALSE(handler->enabled());
  level.Stand(stand);
  level.Tap(level.At("Tukva(Clone)"));
  level.Frames(10);
  EXPECT_EQ(level.coins(), coins) << "the dead player claimed";
  // The target must also still be there, since the second tap needs it.
  EXPECT_NE(level.w().Find("Tukva(Clone)"), nullptr);

  gametest::Screen(level.r, 0)->vozrojdenie();
  level.Seconds(1);
  EXPECT_TRUE(handler->enabled());
  level.Stand(stand);
  level.Tap(level.At("Tukva(Clone)"));
  level.Frames(10);
  EXPECT_EQ(level.coins(), coins + 40) << "the revived player could not claim";
}

}  // namespace
