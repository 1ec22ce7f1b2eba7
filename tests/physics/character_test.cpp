// A character capsule driven by a script-set velocity: walking, walls, steps, ramps, ledges,
// jumping, falling through a floor as a trigger.
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::AddCharacter;
using lanterns::test::Harness;
using lanterns::test::Walker;

namespace {
constexpr float kDt = 0.02f;  // one physics step per frame

// A 40 m floor whose top is at y = 0.
void Floor(World& w, float y = 0.f) { AddBox(w, "Floor", {0, y - 0.1f, 0}, {40, 0.2f, 40}); }
}  // namespace

// The 0.5 s of settling lets the capsule drop its 2 cm onto the floor before startZ is read, so
// the count covers level walking only. The walker is added after that, which makes the first
// counted step the first one with a set velocity.
TEST(CharacterMovement, WalksTenMetresInTheExpectedTime) {
  Harness h;
  World& w = h.world();
  Floor(w);
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, 0});
  h.Seconds(0.5f, kDt);  // settle on the floor
  float startZ = rb->transform()->position().z;
  auto* walker = rb->gameObject()->AddComponent<Walker>();
  walker->move = {0, 0, 3.5f};
  int steps = 0;
  // The cap of 1000 steps, 20 s of simulated time, ends the loop for a character that gets stuck;
  // the time check below then fails with 20 against 2.86 instead of the test running on.
  while (rb->transform()->position().z - startZ < 10.f && steps < 1000) {
    h.Step(kDt);
    ++steps;
  }
  // 10 m at 3.5 m/s is 2.86 s (143 steps); allow a step or two for the start.
  EXPECT_NEAR(steps * kDt, 10.f / 3.5f, 0.06f);
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f) << "stays on the floor";
  EXPECT_NEAR(rb->velocity.z, 3.5f, 1e-3f) << "friction does not eat the set velocity";
  // AddCharacter freezes rotation, so contact with the floor must not turn the capsule at all.
  EXPECT_NEAR(Quaternion::Angle(rb->transform()->rotation(), Quaternion::identity()), 0.f, 0.01f) << "no tipping";
}

TEST(CharacterMovement, StopsAtAWall) {
  Harness h;
  World& w = h.world();
  Floor(w);
  AddBox(w, "Wall", {0, 1.5f, 5.25f}, {10, 3, 0.5f});  // near face at z = 5
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, 0});
  rb->gameObject()->AddComponent<Walker>()->move = {0, 0, 3.5f};
  h.Seconds(4.f, kDt);
  // The origin lies on the capsule's axis, so it stops one radius short of the face: 5 - 0.4 =
  // 4.6. Unblocked, 4 s at 3.5 m/s would carry it to z = 14, and the walker keeps pushing for the
  // whole time.
  EXPECT_NEAR(rb->transform()->position().z, 5.f - 0.4f, 0.05f);
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f);
}

TEST(CharacterMovement, ClimbsAStepAndARamp) {
  struct Case {
    const char* name;
    bool ramp;
  };
  for (Case c : {Case{"step", false}, Case{"ramp", true}}) {
    SCOPED_TRACE(c.name);
    Harness h;
    World& w = h.world();
    Floor(w);
    float top = 0.f;
    if (c.ramp) {
      // 30 degrees, 4 m long along z, starting at z = 2; then a landing at its top.
      float len = 4.f, rise = len * std::sin(30.f * Mathf::Deg2Rad), run = len * std::cos(30.f * Mathf::Deg2Rad);
      // With len = 4 the rise is 2 and the run 3.46. 0.5236 is 30 degrees in radians: lowering the
      // centre by half the thickness times its cosine, 0.043 m, puts the middle of the tilted top
      // face at y = 1, half the rise.
      auto* ramp = AddBox(w, "Ramp", {0, rise / 2 - 0.05f * std::cos(0.5236f), 2 + run / 2}, {4, 0.1f, len});
      // The negative angle about x lifts the +z end, so the walker meets the low end first.
      ramp->transform()->set_rotation(Quaternion::Euler(-30, 0, 0));
      // The landing's top is at rise - 0.5 + 0.5 = 2, and it spans z = 5.46 to 9.46, starting
      // where the ramp's run ends.
      AddBox(w, "Landing", {0, rise - 0.5f, 2 + run + 2}, {4, 1, 4});
      top = rise;
    } else {
      AddBox(w, "Step", {0, 0.15f, 4}, {4, 0.3f, 4});  // from z = 2 to 6, top at 0.3
      top = 0.3f;
    }
    Rigidbody* rb = AddCharacter(w, {0, 0.02f, 0});
    rb->gameObject()->AddComponent<Walker>()->move = {0, 0, 3.5f};
    // One metre onto the landing, z = 6.46, or the middle of the step, z = 4.
    float target = c.ramp ? 2 + 4 * std::cos(0.5236f) + 1.f : 4.f;
    bool reached = h.Until([&] { return rb->transform()->position().z >= target; }, 5.f, kDt);
    ASSERT_TRUE(reached) << "stuck at z = " << rb->transform()->position().z;
    // At 3.5 m/s this adds 0.7 m, to about z = 4.7 on the step or 7.2 on the landing. Both are
    // still short of the far edge, so the height is read while the character stands on top.
    h.Seconds(0.2f, kDt);
    EXPECT_NEAR(rb->transform()->position().y, top, 0.08f);
  }
}

TEST(CharacterMovement, FallsOffALedge) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Upper", {0, 1.9f, 0}, {4, 0.2f, 4});  // top at 2, edge at z = 2
  Floor(w);
  Rigidbody* rb = AddCharacter(w, {0, 2.02f, 0});
  // The walker rewrites x and z only, so the downward speed gained from gravity builds up once the
  // edge is passed. At 2 m/s the edge comes after about 1 s and a 2 m drop takes about 0.64 s,
  // which leaves over a second to land.
  rb->gameObject()->AddComponent<Walker>()->move = {0, 0, 2.f};
  h.Seconds(3.f, kDt);
  EXPECT_GT(rb->transform()->position().z, 4.f);
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f) << "landed on the floor below";
}

TEST(CharacterMovement, JumpImpulseGivesUpwardSpeed) {
  Harness h;
  World& w = h.world();
  Floor(w);
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, 0});
  h.Seconds(0.5f, kDt);
  rb->AddForce(Vector3::up() * 3.5f, ForceMode::Impulse);
  // The impulse shows in the velocity before any step has run. A change of 3.5 m/s from an impulse
  // of 3.5 means the body's mass is 1; another default mass would break this and the peak below.
  EXPECT_NEAR(rb->velocity.y, 3.5f, 1e-3f);
  h.Step(kDt);
  // One step of gravity later: 3.5 - 9.81 * 0.02.
  EXPECT_NEAR(rb->velocity.y, 3.5f - 9.81f * kDt, 0.02f);
  float peak = 0;
  // The flight lasts 2 * 3.5 / 9.81 = 0.71 s, so 50 steps, 1 s, cover the way up, the way down and
  // the landing. The expected peak is 12.25 / 19.62 = 0.62 m.
  for (int i = 0; i < 50; ++i) {
    h.Step(kDt);
    peak = std::max(peak, rb->transform()->position().y);
  }
  EXPECT_NEAR(peak, 3.5f * 3.5f / (2 * 9.81f), 0.08f);
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f) << "back on the floor";
}

TEST(CharacterMovement, CapsuleMadeATriggerFallsThroughAFloorAndLandsBelow) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Upper", {0, 2.9f, 0}, {10, 0.2f, 10});  // top at 3
  Floor(w);
  Rigidbody* rb = AddCharacter(w, {0, 3.02f, 0});
  h.Seconds(0.5f, kDt);
  ASSERT_NEAR(rb->transform()->position().y, 3.f, 0.05f);
  auto* cap = rb->GetComponent<CapsuleCollider>();
  cap->isTrigger = true;
  // Feet below 0.7 put the top of the 1.8 m capsule below 2.5, clear of the upper floor's
  // underside at 2.8. Made solid earlier, it would still overlap that floor; left a trigger, it
  // would fall through the lower one too.
  ASSERT_TRUE(h.Until([&] { return rb->transform()->position().y < 2.5f - 1.8f; }, 3.f, kDt));
  cap->isTrigger = false;
  h.Seconds(2.f, kDt);
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f);
}

TEST(CharacterMovement, ScriptMoveTeleportsTheBodyAndCrawlShapeTakesEffect) {
  Harness h;
  World& w = h.world();
  Floor(w);
  AddBox(w, "Beam", {0, 2.f, 5}, {4, 2, 2});  // underside at 1 m, from z = 4 to 6
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, 0});
  h.Seconds(0.3f, kDt);
  rb->transform()->set_position({0, 0.02f, -5});
  h.Step(kDt);
  EXPECT_NEAR(rb->transform()->position().z, -5.f, 0.01f) << "the body followed the script's move";
  rb->gameObject()->AddComponent<Walker>()->move = {0, 0, 3.f};
  // At 3 m/s, 4 s are enough to go from z = -5 to 7, so only the beam's face at z = 4 can hold the
  // 1.8 m capsule at 3.6.
  h.Seconds(4.f, kDt);
  EXPECT_NEAR(rb->transform()->position().z, 4.f - 0.4f, 0.1f) << "standing, the beam blocks";
  auto* cap = rb->GetComponent<CapsuleCollider>();
  cap->height = 0.9f;  // crawling
  // The centre must follow the height to keep the feet at the origin: 0 to 0.9 m fits under the 1
  // m gap. With the old centre at 0.9 the shortened capsule would span 0.45 to 1.35 and still hit
  // the beam.
  cap->center = {0, 0.45f, 0};
  h.Seconds(2.f, kDt);
  EXPECT_GT(rb->transform()->position().z, 7.f) << "crawling, it passes under";
}
