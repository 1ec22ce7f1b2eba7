// The small view components (billboard, trailing lights, drag-to-rotate) and a hiding spot's
// taps, each on a bare world.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/game_types.h"
#include "game/player/hiding.h"
#include "game/player/view_follow.h"
#include "game/player/view_widgets.h"
#include "tests/support/harness.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// A single world with no level loaded. The types are registered in the constructor, which runs
// before the SetUp of the derived fixtures, so those can already add game components.
struct Bare : ::testing::Test {
  Bare() { game::RegisterGameTypes(); }
  engine::World& w() { return h.world(0); }
  lanterns::test::Harness h{1, 3};
};

TEST_F(Bare, ABillboardWithoutACameraKeepsLookingAndThenFacesIt) {
  auto* label = w().CreateObject("Label");
  auto* b = label->AddComponent<game::billboard>();
  // Three frames with no camera in the world: the search must come up empty each time without
  // giving up, since the camera appears only afterwards.
  h.Frames(3);
  EXPECT_FALSE(b->cam);
  auto* camObj = w().CreateObject("Cam");
  camObj->transform()->set_position({0, 0, -5});
  camObj->AddComponent<engine::Camera>();
  h.Frames(2);
  ASSERT_TRUE(b->cam);
  // Turned to the camera and then about: its z axis points away from the camera, so a label's
  // readable side faces it.
  EXPECT_LT(Vector3::Distance(label->transform()->forward(), Vector3{0, 0, 1}), 1e-4f);
  // From +x the direction away from the camera is (-1, 0, 0), which differs from the label's
  // starting pose, so the label must really have turned to follow.
  camObj->transform()->set_position({5, 0, 0});
  h.Step();
  EXPECT_LT(Vector3::Distance(label->transform()->forward(), Vector3{-1, 0, 0}), 1e-4f);
}

TEST_F(Bare, TrailingWithOneLandsOnTheTargetAndWithZeroNeverMoves) {
  // The two ends of the blend factor: 1 covers the whole gap in one frame, 0 none of it.
  const struct { float t; bool lands; } kCases[] = {{1.f, true}, {0.f, false}};
  for (const auto& c : kCases) {
    auto* light = w().CreateObject("Light");
    light->transform()->set_position({1, 2, 3});
    auto* target = w().CreateObject("Target");
    auto* trail = light->AddComponent<game::cameratarget>();
    trail->lightT = light->transform();
    trail->camT = target->transform();
    trail->t = c.t;
    // The target shifts each frame, x going 4, 5, 6 and the yaw 0, 30, 60 degrees, so a light that
    // caught up once and then stopped would fail.
    for (int f = 0; f < 3; ++f) {
      target->transform()->SetPositionAndRotation({4.f + f, 1, -2}, Quaternion::Euler(0, 30.f * f, 0));
      h.Step();
      if (c.lands) {
        EXPECT_EQ(light->transform()->position(), target->transform()->position()) << f;
        EXPECT_LT(Quaternion::Angle(light->transform()->rotation(), target->transform()->rotation()), 1e-3f);
      } else {
        EXPECT_EQ(light->transform()->position(), (Vector3{1, 2, 3})) << f;
      }
    }
  }
}

TEST_F(Bare, TrailingHalfWayTurnsAndScalesBetweenTheTwoVectors) {
  auto* a = w().CreateObject("A");
  auto* b = w().CreateObject("B");
  a->transform()->set_position({2, 0, 0});
  b->transform()->set_position({0, 0, 4});
  // The blend turns the direction and scales the length separately: halfway between length 2 along
  // x and length 4 along z lies length 3 at 45 degrees, about (2.12, 0, 2.12). A straight-line
  // blend would give (1, 0, 2), only 2.24 long.
  game::TrailTowards(*a->transform(), *b->transform(), 0.5f);
  const Vector3 p = a->transform()->position();
  EXPECT_NEAR(p.magnitude(), 3.f, 1e-4f);
  EXPECT_NEAR(p.x, p.z, 1e-4f);
}

// Puts the main camera ten units in front of a box at the origin, so the model covers the middle
// of the screen and a press there hits it.
struct Rotating : Bare {
  void SetUp() override {
    auto* camObj = w().CreateObject("Main Camera");
    camObj->set_tag("MainCamera");
    camObj->transform()->set_position({0, 0, -10});
    camObj->AddComponent<engine::Camera>();
    model = w().CreateObject("Model");
    model->set_layer(8);
    model->AddComponent<engine::BoxCollider>();
    rot = model->AddComponent<game::rotationObject>();
    // The field is a bit mask rather than a layer number: layer 8 is the bit 1 << 8, or 256. It
    // must match the model's layer for a press to find it.
    rot->targetLayer = 1 << 8;
    rot->xRotation = true;
    rot->yRotation = true;
    h.Step();
  }
  // Presses in one frame, then reaches the end point in four equal moves, one per frame: a drag by
  // (40, 0) advances 10 pixels each time. The two frames after the release let the component see
  // it before a test checks the result.
  void Drag(engine::Vector2 from, engine::Vector2 by) {
    w().input().TouchDown(1, from);
    h.Step();
    for (int k = 1; k <= 4; ++k) {
      w().input().TouchMove(1, from + by * (k / 4.f));
      h.Step();
    }
    w().input().TouchUp(1);
    h.Frames(2);
  }
  engine::Vector2 centre() const { return {640, 360}; }
  engine::GameObject* model = nullptr;
  game::rotationObject* rot = nullptr;
};

TEST_F(Rotating, ADragThatStartsOffTheObjectRotatesNothing) {
  // Begins near a corner, away from the model. At 3 degrees a pixel, 300 pixels would come to 900
  // degrees, a visible half turn, so a wrongly accepted drag could not go unnoticed.
  Drag({60, 60}, {300, 0});
  EXPECT_LT(Quaternion::Angle(model->transform()->rotation(), Quaternion::identity()), 1e-3f);
}

TEST_F(Rotating, ADragOnTheObjectTurnsItAndGoesOnPastItsEdge) {
  // 40 pixels end past the model's edge; at 3 degrees a pixel that is 120 degrees about y.
  Drag(centre(), {40, 0});
  EXPECT_NEAR(Quaternion::Angle(model->transform()->rotation(), Quaternion::identity()), 120.f, 0.5f);
  // The release has to end the drag, or the next touch would carry on turning the model.
  EXPECT_FALSE(rot->m_rotating);
}

TEST_F(Rotating, WithBothAxesOffDraggingRotatesNothing) {
  rot->xRotation = rot->yRotation = false;
  // The drag starts on the model this time, so only the two switches can keep it from turning.
  Drag(centre(), {200, 150});
  EXPECT_LT(Quaternion::Angle(model->transform()->rotation(), Quaternion::identity()), 1e-3f);
}

TEST_F(Bare, FrameRateComponentsUnlockToSixty) {
  w().CreateObject("Fps")->AddComponent<game::FPSUnlock>();
  // No frame is stepped first: adding the component is enough to write the settings, which are
  // kept once per world.
  EXPECT_EQ(w().Shared<game::FrameRate>().vSyncCount, 0);
  EXPECT_EQ(w().Shared<game::FrameRate>().targetFrameRate, 60);
}

// A locker with its camera and both hints, wired by hand. The object called player stands for the
// controls that get switched off; the body tagged Player is a separate object and the one that
// enters the trigger.
struct Hiding : Bare {
  void SetUp() override {
    player = w().CreateObject("Controls");
    cam = w().CreateObject("HidingCamera");
    hint = w().CreateObject("Hint");
    leave = w().CreateObject("Leave");
    auto* spot = w().CreateObject("Locker");
    auto* box = spot->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Centred on the origin, the box reaches one unit each way, so the body is outside at x = 10
    // and inside at x = 0.
    box->size = {2, 2, 2};
    sys = spot->AddComponent<game::Hiding_System>();
    sys->Player = player;
    sys->HidingCamera = cam;
    sys->text = hint;
    sys->text2 = leave;
    // Sits on the camera object and shares the locker's references, because it has to undo what
    // the locker's own component switched.
    auto* hc = cam->AddComponent<game::Hiding_cam>();
    hc->Player = player;
    hc->HidingCamera = cam;
    hc->text2 = leave;
    body = w().CreateObject("Body");
    body->set_tag("Player");
    body->transform()->set_position({10, 0, 0});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    // Keeps the body exactly where a test puts it, free of gravity, while it can still set off the
    // trigger.
    rb->isKinematic = true;
    body->AddComponent<engine::CapsuleCollider>();
    h.Frames(2);
  }
  // Lifts the finger before returning, so that a second call counts as a new press and not as a
  // held one.
  void Tap() {
    w().input().TouchDown(3, {100, 100});
    h.Step();
    w().input().TouchUp(3);
    h.Frames(2);
  }
  engine::GameObject *player = nullptr, *cam = nullptr, *hint = nullptr, *leave = nullptr, *body = nullptr;
  game::Hiding_System* sys = nullptr;
};

TEST_F(Hiding, ATapInsideHidesAndATapOnTheCameraComesOut) {
  // The camera object was created active, so the frames run in SetUp must have switched it off.
  EXPECT_FALSE(cam->activeSelf());
  body->transform()->set_position({0, 0, 0});
  h.Frames(2);
  EXPECT_TRUE(hint->activeSelf());
  Tap();
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(leave->activeSelf());
  EXPECT_FALSE(hint->activeSelf());
  // The identical gesture now has the opposite effect because the camera is active: all the
  // switches above are reversed, and the hint to leave goes too.
  Tap();
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(leave->activeSelf());
}

TEST_F(Hiding, LeavingBeforeTappingCancelsTheChanceToHide) {
  body->transform()->set_position({0, 0, 0});
  h.Frames(2);
  // Confirms that the chance to hide was there at all; without it the check after leaving would
  // prove nothing.
  ASSERT_TRUE(sys->activateTrigger);
  body->transform()->set_position({10, 0, 0});
  h.Frames(2);
  EXPECT_FALSE(sys->activateTrigger);
  EXPECT_FALSE(hint->activeSelf());
  // The tap comes after the body has left, so neither the camera nor the controls may change.
  Tap();
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_TRUE(player->activeSelf());
}

}  // namespace
