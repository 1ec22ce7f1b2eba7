// The small look components: the touch-field speed helper, the turn smoother, the camera
// target finders, the target follower and the axis copier.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/target_group.h"
#include "engine/media/virtual_camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_field.h"
#include "game/game_types.h"
#include "game/player/find_target_camera.h"
#include "game/player/camera_target_follower.h"
#include "game/player/fps_controller_custom.h"
#include "game/player/look_target_parser.h"
#include "game/player/look_speed_ramp.h"
#include "game/player/turn_controller.h"
#include "tests/support/harness.h"

namespace {

// The components run here in a bare harness world, on objects each test builds by hand, without a
// level or a network. A test wires up the component's references or tags, feeds touches or axis
// values into the world's input, steps the world and reads the fields the component wrote. Input
// takes effect through steps, so the number of steps between a touch and a check matters. This
// frame time also enters the expected values, so changing it shifts the speeds and the smoothing.
constexpr float kDt = 0.02f;

struct LookHelpers : ::testing::Test {
  // Registers the game's types before a test adds any of their components.
  void SetUp() override { game::RegisterGameTypes(); }
  lanterns::test::Harness h;
  // Must stay below h: members are initialised in the order they are declared, and this reference
  // comes from the harness.
  engine::World& w = h.world();

  /// A full-screen canvas with a touch field and a joystick in the lower-left corner.
  engine::TouchField* MakeField() {
    auto* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = w.CreateObject("Field", canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With no extra size, the anchors alone make the field the right half of the canvas at full
    // height, which keeps it clear of the stick on the left.
    rt->anchorMin = {0.5f, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* stickObj = w.CreateObject("Stick", canvas->transform());
    auto* srt = stickObj->AddComponent<engine::RectTransform>();
    srt->anchorMin = srt->anchorMax = {0, 0};
    srt->anchoredPosition = {200, 200};
    // A width of 200 gives the stick a reach of 100 px to each side of its centre.
    srt->sizeDelta = {200, 200};
    stick = stickObj->AddComponent<engine::FixedJoystick>();
    return go->AddComponent<engine::TouchField>();
  }
  // Null until MakeField has run, so a test that needs the joystick calls that first.
  engine::FixedJoystick* stick = nullptr;
};

TEST_F(LookHelpers, TouchpadGrowsTheMaxSpeedsWithEveryDragAndNeverResetsThem) {
  engine::TouchField* field = MakeField();
  auto* cam = w.CreateObject("vcam")->AddComponent<engine::VirtualCamera>();
  // A known start of 10 lets the growth be worked out exactly: 32 on the horizontal axis gives 42,
  // and 0.08 on the vertical gives 10.08.
  cam->aim.horizontal.maxSpeed = 10;
  cam->aim.vertical.maxSpeed = 10;
  auto* pad = w.CreateObject("pad")->AddComponent<game::LookSpeedRamp>();
  pad->CVC = cam;
  pad->touchField = field;
  w.input().TouchDown(1, {900, 300});
  // This step registers the finger where it landed, so the next one sees a drag of just 4 px
  // across and 2 px up.
  h.Step(kDt);
  w.input().TouchMove(1, {904, 302});
  h.Step(kDt);
  // Horizontal: 4 px x 200 x 2 x dt; vertical: 2 px x 2 x dt, without the 200.
  EXPECT_NEAR(cam->aim.horizontal.maxSpeed, 10 + 4 * 200 * 2 * kDt, 1e-3f);
  // The tolerance is tighter here because the whole gain is only 0.08.
  EXPECT_NEAR(cam->aim.vertical.maxSpeed, 10 + 2 * 2 * kDt, 1e-4f);
  const float grown = cam->aim.horizontal.maxSpeed;
  w.input().TouchUp(1);
  // Frames without a touch must neither add to the speed nor bring it back to 10.
  h.Frames(5, kDt);
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, grown);
}

TEST_F(LookHelpers, TheAxisCopierFeedsJoystickAndTouchFieldIntoTheVirtualAxes) {
  engine::TouchField* field = MakeField();
  auto* copier = w.CreateObject("Controls")->AddComponent<game::FPSControllerCustom>();
  copier->MoveJoystick = stick;
  copier->TouchField = field;
  // Two fingers with their own ids are down together, so the stick and the look field must each
  // follow only the touch that began on them.
  w.input().TouchDown(1, {200, 200});
  w.input().TouchDown(2, {900, 300});
  h.Step(kDt);
  w.input().TouchMove(1, {250, 200});  // half deflection to the right
  w.input().TouchMove(2, {905, 297});
  h.Step(kDt);
  h.Step(kDt);  // the axes take the values at the next frame's input step
  EXPECT_FLOAT_EQ(w.input().GetAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(w.input().GetAxis("Vertical"), 0.f);
  // The look axes carry plain pixels, 905 - 900 = 5 and 297 - 300 = -3, whereas the stick gives a
  // fraction of its reach, 50 / 100 = 0.5.
  EXPECT_FLOAT_EQ(w.input().GetAxis("Mouse X"), 5.f);
  EXPECT_FLOAT_EQ(w.input().GetAxis("Mouse Y"), -3.f);
}

TEST_F(LookHelpers, TurnControllerSmoothsMouseXIntoTheAnimatorAndLevelsThePivotAfterASecond) {
  auto* go = w.CreateObject("Body");
  auto* anim = go->AddComponent<engine::Animator>();
  auto* pivot = w.CreateObject("Pivot");
  // The pivot starts tilted and turned, so that levelling it later makes a visible difference.
  pivot->transform()->set_rotation(engine::Quaternion::Euler(20, 40, 0));
  auto* target = w.CreateObject("Target");
  auto* turn = go->AddComponent<game::TurnController>();
  turn->CameraM = pivot->transform();
  turn->Target = target->transform();
  w.input().SetAxis("Mouse X", 1.f);
  h.Step(kDt);
  h.Step(kDt);
  // Ten times the frame time of the gap each frame: 0.2, then 0.36.
  EXPECT_NEAR(turn->slowMouseX, 0.36f, 1e-4f);
  // The animator gets the smoothed value, not the raw axis value of 1.
  EXPECT_FLOAT_EQ(anim->GetFloat("MouseX"), turn->slowMouseX);
  // With the two steps above, 0.54 s have passed, too early for the target to be attached.
  h.Seconds(0.5f, kDt);
  EXPECT_EQ(target->transform()->parent(), nullptr);
  // The total is now 1.14 s, past the one-second mark, so the target hangs under the pivot and the
  // pivot has lost both its pitch and its yaw.
  h.Seconds(0.6f, kDt);
  EXPECT_EQ(target->transform()->parent(), pivot->transform());
  // The angle between the rotations is compared because a quaternion and its negative stand for
  // the same rotation.
  EXPECT_LT(engine::Quaternion::Angle(pivot->transform()->rotation(), engine::Quaternion::identity()), 0.01f);
}

TEST_F(LookHelpers, TheVirtualCameraFollowsTheFirstCameraTargetAndTheGroupGetsIt) {
  auto* target = w.CreateObject("Head");
  target->set_tag("CameraTarget");
  target->transform()->set_position({3, 1.6f, 2});
  auto* vcamObj = w.CreateObject("vcam");
  auto* vcam = vcamObj->AddComponent<engine::VirtualCamera>();
  auto* follower = vcamObj->AddComponent<game::CameraTargetFollower>();
  auto* groupObj = w.CreateObject("Group");
  groupObj->set_tag("GroupCameraTarget");
  auto* group = groupObj->AddComponent<engine::TargetGroup>();
  auto* finder = w.CreateObject("Finder")->AddComponent<game::FindTargetCamera>();
  // A single step is enough for both finders, since the tagged objects already exist when it runs.
  h.Step(kDt);
  EXPECT_EQ(vcam->Follow.get(), target->transform());
  EXPECT_EQ(follower->CameraTarget.get(), target->transform());
  EXPECT_EQ(finder->targetGroup.get(), group);
  // Exactly one member also shows that the target was not added twice.
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0].target.get(), target->transform());
  EXPECT_FLOAT_EQ(group->members[0].weight, 1.f);
  EXPECT_FLOAT_EQ(group->members[0].radius, 0.f);
  // A new target (the previous character gone) is picked up the next frame.
  w.Destroy(target);
  auto* next = w.CreateObject("Head2");
  // It carries the same tag under another name, so it can only be found by its tag, and the
  // follower has to let go of its first find.
  next->set_tag("CameraTarget");
  h.Step(kDt);
  h.Step(kDt);
  EXPECT_EQ(vcam->Follow.get(), next->transform());
}

TEST_F(LookHelpers, WithoutTaggedObjectsTheFindersLeaveEverythingAlone) {
  auto* vcam = w.CreateObject("vcam")->AddComponent<engine::VirtualCamera>();
  vcam->gameObject()->AddComponent<game::CameraTargetFollower>();
  auto* finder = w.CreateObject("Finder")->AddComponent<game::FindTargetCamera>();
  // Several frames are run so that repeated searches that find nothing are covered as well as the
  // first.
  h.Frames(3, kDt);
  EXPECT_FALSE(vcam->Follow);
  EXPECT_FALSE(finder->targetGroup);
}

TEST_F(LookHelpers, LookTargetParserKeepsItsObjectOnTheTarget) {
  auto* target = w.CreateObject("Target");
  auto* follower = w.CreateObject("Follower")->AddComponent<game::LookTargetParser>();
  follower->Target = target->transform();
  target->transform()->set_position({1, 2, 3});
  h.Step(kDt);
  // The match is exact after one step, so the position is copied without any offset or smoothing.
  EXPECT_EQ(follower->transform()->position(), engine::Vector3(1, 2, 3));
}

}  // namespace
