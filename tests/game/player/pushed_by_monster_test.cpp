// A player walking down the stairs into crawlers coming up them: the monsters' bodies push the
// player aside or over them, and never throw it into the air.
#include <algorithm>

#include <gtest/gtest.h>

#include "net/replication.h"
#include "tests/game/level/level_fixture.h"

namespace {

struct Meeting {
  int framesBeforeWalking;
  int crawlers;
};

class StairsWithCrawlers : public ::testing::TestWithParam<Meeting> {};

TEST_P(StairsWithCrawlers, ThePlayerIsNeverThrownUp) {
  leveltest::Level level;
  engine::World& w = level.w();
  // Near the top of the ramp by its rail, facing down it; the crawlers come up from its foot.
  const float x = 62.35f;
  level.Stand({x, 3.0f, 0.5f});
  level.Look({x, 1.6f, -9.f});
  for (int i = 0; i < GetParam().crawlers; ++i)
    ASSERT_NE(net::Replication::Of(w).Instantiate("Monsters/Crawler", {62.8f, 0.1f, -8.f - i},
                                                 engine::Quaternion::identity()),
              nullptr);
  level.Frames(GetParam().framesBeforeWalking);
  gametest::StickDriver stick{w};
  stick.Press();
  level.Frame();
  stick.Hold(0, 1);
  float highest = -100;  // above the ramp under the player
  for (int f = 0; f < 240; ++f) {
    level.Frame();
    engine::Vector3 p = level.me()->transform()->position();
    highest = std::max(highest, p.y - std::clamp(3.5f * (p.z + 10.f) / 12.1f, 0.f, 3.5f));
  }
  stick.Release();
  // Over a crawler's back (0.8 m) and down the slope behind it, at most.
  EXPECT_LT(highest, 2.2f);
}

INSTANTIATE_TEST_SUITE_P(Meetings, StairsWithCrawlers,
                         ::testing::Values(Meeting{0, 1}, Meeting{0, 2}, Meeting{90, 1}, Meeting{90, 2}));

}  // namespace
