// The school's crawl duct: a standing player cannot get in, a crawling one goes through it from
// Classroom2 into Classroom3 with the crawl button locked inside, and the monsters' navigation
// mesh keeps out of it while the rooms it joins stay connected.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "game/player/custom_character_controller.h"
#include "tests/game/level/level_fixture.h"

namespace {

using gametest::kFrame;

// Plays the school level through touch input alone and reads the outcome from the body's position,
// the controller's flags, the crawl button and the stored preferences. A test places and turns the
// player first, because Forward holds the stick straight ahead, so the view decides where the walk
// goes. TapCrawl and Forward step the level themselves, so their effects can be checked as soon as
// they return.
struct Duct : ::testing::Test {
  game::CustomCharacterController* controller() { return level.me()->GetComponent<game::CustomCharacterController>(); }
  engine::Vector3 At() { return level.me()->transform()->position(); }
  // Hiding deactivates the button and the lookup by path then misses it, so null stands for
  // hidden.
  bool CrawlButtonShown() { return level.w().Find("Canvas/CrawlButton") != nullptr; }
  void TapCrawl() {
    gametest::Finger tap(level.w(), "CrawlButton", 12);
    tap.Down();
    // The press and the release each get a frame, so the level sees both.
    level.Frame();
    tap.Up();
    level.Frame();
  }
  /// Holds the joystick forward for up to `seconds`, until `done` holds.
  void Forward(float seconds, const std::function<bool()>& done = [] { return false; }) {
    gametest::StickDriver stick{level.w()};
    stick.Press();
    level.Frame();
    // The condition is asked before each frame, so one that already holds costs no walking.
    for (int f = 0; f < static_cast<int>(seconds / kFrame) && !done(); ++f) {
      stick.Hold(0, 1);
      level.Frame();
    }
    stick.Release();
    level.Seconds(0.5f);
  }
  leveltest::Level level;
};

TEST_F(Duct, AStandingPlayerStopsAtTheMouthACrawlingOneGoesThroughWithTheButtonLocked) {
  level.Stand({15.8f, 0.05f, 11.5f});
  level.Look({50, 1.6f, 11.5f});
  Forward(1.5f);
  EXPECT_LT(At().x, 17.f) << "standing, the duct's roof stops the body at its mouth";

  TapCrawl();
  ASSERT_TRUE(controller()->GetCrawling());
  level.Look({50, 0.65f, 11.5f});
  bool lockedInside = false;
  float highestView = 0.f;
  engine::Transform* view = level.me()->transform()->Find("ViewCamera");
  Forward(25.f, [&] {
    // The window from 20 to 40 leaves out both ends of the duct. If it were never sampled,
    // highestView would stay 0 and pass, but lockedInside would fail.
    if (At().x > 20 && At().x < 40) {
      lockedInside = lockedInside || (!CrawlButtonShown() && controller()->GetVentCheck());
      highestView = std::max(highestView, view->position().y);
    }
    return At().x > 44.f;
  });
  EXPECT_GT(At().x, 43.5f) << "through the divider and out into Classroom3";
  EXPECT_LT(std::fabs(At().z - 11.5f), 0.5f);
  EXPECT_TRUE(lockedInside) << "inside, the crawl button is hidden";
  EXPECT_LT(highestView, 1.f) << "the view goes down with the crawling body, under the roof";
  EXPECT_TRUE(CrawlButtonShown()) << "out again, it is back";
  EXPECT_FALSE(controller()->GetVentCheck());
  EXPECT_EQ(level.w().prefs().GetInt("try_open_door", 0), 1);
}

TEST_F(Duct, ANavigationMeshKeepsOutOfTheDuctAndTheRoomsItJoinsStayConnected) {
  for (float x : {20.f, 30.f, 40.f}) {
    // The search reaches 0.6 m around z 11.5, down to 10.9, so a mesh point it finds there is past
    // the 10.8 limit.
    engine::NavMeshHit hit = engine::NavMesh::SamplePosition(level.w(), {x, 0.f, 11.5f}, 0.6f);
    EXPECT_FALSE(hit.hit && hit.position.z > 10.8f) << "a point of the mesh inside the duct at x " << x;
    EXPECT_FALSE(engine::NavMesh::SamplePosition(level.w(), {x, 3.3f, 11.4f}, 0.3f).hit) << "nor on its cover";
  }
  engine::NavMeshPath path;
  // A path may be found that stops short of its goal, so the status is checked as well.
  ASSERT_TRUE(engine::NavMesh::CalculatePath(level.w(), {20, 0, 8}, {40, 0, 8}, path));
  EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
}

TEST_F(Duct, WalkingTheCorridorPastTheDuctLocksNothing) {
  level.Stand({5, 0.05f, 1.4f});
  level.Look({50, 1.6f, 1.4f});
  // Stops at the first frame without the button, so a lock picked up on the way is not walked out
  // of before the check.
  Forward(3.f, [&] { return !CrawlButtonShown(); });
  EXPECT_TRUE(CrawlButtonShown());
  EXPECT_FALSE(level.w().prefs().HasKey("try_open_door"));
}

}  // namespace
