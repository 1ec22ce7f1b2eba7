// The school's chance rooms as a player meets them: walking into one throws the dice once, and
// a revival the dice choose for a living player leaves them standing in the room.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "game/common/preference_keys.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
namespace prefs = game::prefs;

std::size_t Throws(engine::World& w) {
  std::size_t n = 0;
  for (const auto& l : w.log().lines()) n += l.text.rfind("Random: ", 0) == 0;
  return n;
}

// Walks client 0's character north from the corridor (it faces east: north is to its left)
// until it stands at `z`.
void WalkNorthTo(gametest::GameRoom& r, float z) {
  gametest::StickDriver stick{r.w(0)};
  stick.Press();
  stick.Hold(-1, 0);
  engine::GameObject* me = gametest::Own(r, 0);
  ASSERT_TRUE(r.Until([&] { return me->transform()->position().z >= z; }, 8.f)) << me->transform()->position().z;
  stick.Release();
  r.Seconds(0.5f);
}

// Seed 1 throws the death screen for the walk-in, seed 3 the revival.
class ChanceRoomInLevel : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ChanceRoomInLevel, OneWalkInThrowsOnceAndARevivalLeavesALivingPlayerWhereTheyStand) {
  gametest::GameRoom r(1, GetParam());
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  engine::World& w = r.w(0);
  engine::GameObject* me = gametest::Own(r, 0);
  // In the corridor before the last north room's doorway; the chance room lies behind it.
  me->transform()->set_position({52.5f, 0.05f, 0});
  r.Seconds(0.3f);
  ASSERT_EQ(Throws(w), 0u) << "the tip range reaches far, but nothing has entered yet";
  WalkNorthTo(r, 8.5f);
  EXPECT_EQ(Throws(w), 1u) << "one walk-in, one throw";
  const Vector3 at = me->transform()->position();
  EXPECT_GT(at.z, 7.f) << "still in the room";
  EXPECT_GT(at.y, -0.5f) << "still on the floor";
  EXPECT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100);
  const bool revival = prefs::DIEE.Get(w.prefs()) == 1;
  EXPECT_EQ(revival, !gametest::DeathScreenShown(r, 0));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChanceRoomInLevel, ::testing::Values(1u, 3u));

}  // namespace
