// The look panel: only a press that starts on it turns the view, through the virtual camera's
// aim axes, at the "Sens" speed.
#include "game/player/camera_controller_panel.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/media/virtual_camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/player/camera_controller_panel_plugin.h"
#include "tests/game/game_room.h"

namespace {

using gametest::kFrame;

struct LookPanel : ::testing::Test {
  // Loading is a call of its own and not part of SetUp, so that a test can store preferences
  // before the panel starts, or enter the level with a character instead.
  void Load() {
    r.w().LoadScene(2);
    r.h.Step(kFrame);
    r.h.Step(kFrame);
    panel = r.w().Find("LookPanel")->GetComponent<game::CameraControllerPanel>();
    ASSERT_NE(panel, nullptr);
    cam = panel->CVC.get();
    ASSERT_NE(cam, nullptr);
  }
  void Step() { r.h.Step(kFrame); }
  engine::Input& in() { return r.w().input(); }
  // These two read back what the panel last wrote to the camera's axes, before the camera turns it
  // into an angle.
  float h() const { return cam->aim.horizontal.inputValue; }
  float v() const { return cam->aim.vertical.inputValue; }
  gametest::GameRoom r;
  game::CameraControllerPanel* panel = nullptr;
  engine::VirtualCamera* cam = nullptr;
};

TEST_F(LookPanel, AMovingFingerTurnsAStationaryOneStopsAndLiftingItZeroes) {
  Load();
  gametest::Finger f(r.w(), "LookPanel", 1);
  f.Down();
  Step();
  EXPECT_TRUE(panel->pressed);
  EXPECT_EQ(panel->fingerId, 1);
  f.MoveBy({10, 4});
  Step();
  // The finger's speed in pixels per second, over 180.
  EXPECT_FLOAT_EQ(h(), 10 / kFrame / 180);
  // With 60 frames a second, 10 pixels in one frame are 600 a second and give 600 / 180 = 3.33; 4
  // pixels give 1.33.
  EXPECT_FLOAT_EQ(v(), 4 / kFrame / 180);
  Step();  // no movement this frame: the touch is stationary
  EXPECT_EQ(h(), 0.f);
  EXPECT_EQ(v(), 0.f);
  f.MoveBy({-10, 0});
  Step();
  EXPECT_LT(h(), 0.f);
  f.Up();
  Step();
  EXPECT_FALSE(panel->pressed);
  EXPECT_EQ(h(), 0.f);
  EXPECT_EQ(v(), 0.f);
}

TEST_F(LookPanel, AFingerThatWentDownOnAButtonDoesNotTurnTheViewWhenItSlidesOverThePanel) {
  Load();
  gametest::Finger slide(r.w(), "RunButton", 2);  // the run button is drawn over the panel
  slide.Down();
  Step();
  for (int i = 1; i <= 10; ++i) {
    slide.MoveBy({-30.f * static_cast<float>(i), 10.f * static_cast<float>(i)});
    Step();
    // The press belongs to whatever lay under the finger when it went down, so sliding across the
    // panel later must neither set pressed nor write to the axes.
    EXPECT_FALSE(panel->pressed);
    EXPECT_EQ(h(), 0.f);
  }
  // Another finger on the panel is tracked while the first keeps sliding.
  gametest::Finger look(r.w(), "LookPanel", 5);
  look.Down();
  Step();
  look.MoveBy({6, 0});
  slide.MoveBy({-470, 260});
  Step();
  EXPECT_EQ(panel->fingerId, 5);
  // Both fingers move in this frame, the sliding one to the left. A result of exactly 6 x 60 / 180
  // = 2 shows that finger 5 alone was read.
  EXPECT_FLOAT_EQ(h(), 6 / kFrame / 180);
}

TEST_F(LookPanel, FirstStartStoresItsSensitivityAsSensAndLaterChangesArriveWhileDragging) {
  Load();
  ASSERT_TRUE(r.w().prefs().HasKey("Sens"));
  EXPECT_FLOAT_EQ(r.w().prefs().GetFloat("Sens"), panel->sensitivity);
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, panel->sensitivity);
  EXPECT_FLOAT_EQ(cam->aim.vertical.maxSpeed, panel->sensitivity);
  // The axis name is emptied because the panel supplies the input value itself; the mouse variant
  // fills in the names instead.
  EXPECT_EQ(cam->aim.horizontal.inputAxisName, "");
  r.w().prefs().SetFloat("Sens", 120.f);  // the settings slider
  Step();
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, panel->sensitivity);  // not while idle
  gametest::Finger f(r.w(), "LookPanel", 1);
  f.Down();
  Step();
  f.MoveBy({5, 0});
  Step();
  // The stored speed is read again while a finger drags, so a change made in the settings reaches
  // both axes without a reload.
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, 120.f);
  EXPECT_FLOAT_EQ(cam->aim.vertical.maxSpeed, 120.f);
}

TEST_F(LookPanel, AStoredSensIsUsedAsItIs) {
  // This has to precede Load: the panel looks for the key when it starts, and stores its own
  // sensitivity if there is none.
  r.w().prefs().SetFloat("Sens", 25.f);
  Load();
  EXPECT_FLOAT_EQ(r.w().prefs().GetFloat("Sens"), 25.f);
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, 25.f);
}

TEST_F(LookPanel, DraggingTurnsTheViewCameraAndTheCharacterTakesItsYaw) {
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  // Load is not used here, so the panel and its camera are looked up in the level the character
  // was placed in.
  panel = r.w().Find("LookPanel")->GetComponent<game::CameraControllerPanel>();
  cam = panel->CVC.get();
  engine::GameObject* me = r.w().FindWithTag("Player");
  const float yaw0 = me->transform()->eulerAngles().y;
  gametest::Finger f(r.w(), "LookPanel", 1);
  f.Down();
  Step();
  for (int i = 1; i <= 30; ++i) {
    f.MoveBy({3.f * static_cast<float>(i), 0});
    Step();
  }
  f.Up();
  // The extra frames let the character catch up with the camera's yaw before the two are compared.
  r.Seconds(0.2f);
  // DeltaAngle takes the shortest signed way round, so a yaw that passes 360 still compares
  // correctly; a drag to the right must come out positive.
  const float turned = engine::Mathf::DeltaAngle(yaw0, me->transform()->eulerAngles().y);
  EXPECT_GT(turned, 1.f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(cam->aim.horizontal.value, me->transform()->eulerAngles().y), 0.f, 0.5f);
}

// A panel of the plug-in variant on a canvas of its own.
struct PluginPanel : ::testing::Test {
  void SetUp() override {
    game::RegisterGameTypes();
    auto* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = w.CreateObject("Panel", canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the panel over the whole canvas, so the touch
    // at 300, 300 lands on it.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    cam = w.CreateObject("vcam")->AddComponent<engine::VirtualCamera>();
    panel = go->AddComponent<game::CameraControllerPanelPlugin>();
    // Sensitivity and camera are set before the first step, because that is when the panel copies
    // its speed to the axes.
    panel->sensitivity = 40.f;
    panel->CVC = cam;
    h.Step(kFrame);
  }
  lanterns::test::Harness h;
  // It refers into the harness, so h has to stay declared above it: members are initialised in the
  // order of their declaration.
  engine::World& w = h.world();
  engine::VirtualCamera* cam = nullptr;
  game::CameraControllerPanelPlugin* panel = nullptr;
};

TEST_F(PluginPanel, UsesItsOwnSensitivityAndTheRawPixelMovement) {
  EXPECT_FALSE(w.prefs().HasKey("Sens"));
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, 40.f);
  w.input().TouchDown(1, {300, 300});
  h.Step(kFrame);
  w.prefs().SetFloat("Sens", 99.f);
  w.input().TouchMove(1, {307, 297});
  h.Step(kFrame);
  // 307 - 300 = 7 goes to the axis as it is, with no division by frame time; the game variant
  // would give 7 x 60 / 180 = 2.33.
  EXPECT_FLOAT_EQ(cam->aim.horizontal.inputValue, 7.f);
  EXPECT_FLOAT_EQ(cam->aim.vertical.inputValue, -3.f);
  // The 99 stored in mid-drag is ignored, unlike in the game variant, which takes up a new value
  // while dragging.
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, 40.f);
}

// A game-variant panel over the whole screen driving a camera of its own, at `fps` frames a second.
struct GamePanelAt {
  // A plain struct rather than a fixture, so that one test can build several panels, each with its
  // own world and frame length.
  explicit GamePanelAt(float fps) : dt(1.f / fps) {
    game::RegisterGameTypes();
    auto* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = w.CreateObject("LookPanel", canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    cam = w.CreateObject("vcam")->AddComponent<engine::VirtualCamera>();
    panel = go->AddComponent<game::CameraControllerPanel>();
    panel->sensitivity = 60.f;
    panel->CVC = cam;
    h.Step(dt);
  }
  /// Degrees the view turns for a finger dragged right at `pxPerSecond` for `seconds`.
  float TurnOfDrag(float pxPerSecond, float seconds) {
    const float start = cam->aim.horizontal.value;
    w.input().TouchDown(1, {200, 360});
    // The press has a frame to itself, so the movement counted below begins from a finger that is
    // already tracked.
    h.Step(dt);
    // Rounding matters because seconds / dt can fall just under a whole number, and cutting it off
    // would lose a frame of the drag.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 1; i <= frames; ++i) {
      // Positions are worked out from the starting point, so rounding errors do not add up. At 300
      // pixels a second a frame covers 10 pixels at 30 fps, 5 at 60 and 2.5 at 120.
      w.input().TouchMove(1, {200.f + pxPerSecond * dt * static_cast<float>(i), 360});
      h.Step(dt);
    }
    w.input().TouchUp(1);
    h.Step(dt);
    // The result is the shortest signed angle, so it holds for turns below 180 degrees; a longer
    // or faster drag would wrap round.
    return engine::Mathf::DeltaAngle(start, cam->aim.horizontal.value);
  }
  float dt;
  lanterns::test::Harness h;
  engine::World& w = h.world();
  engine::VirtualCamera* cam = nullptr;
  game::CameraControllerPanel* panel = nullptr;
};

TEST(GamePanel, TheTurnForAFingerSpeedIsTheSameAt30And60And120Fps) {
  // At 60 fps the turn is what the panel always gave there: 100 degrees for 300 px/s over 1 s.
  const float at60 = GamePanelAt(60).TurnOfDrag(300, 1);
  // The figure follows from the speed: 300 / 180 = 1.67 of input, times a sensitivity of 60, is
  // 100 degrees a second. The tolerance leaves room for the frames at either end.
  EXPECT_NEAR(at60, 100.f, 2.f);
  for (float fps : {30.f, 120.f}) EXPECT_NEAR(GamePanelAt(fps).TurnOfDrag(300, 1), at60, 0.02f * at60) << fps << " fps";
  // A slower finger turns proportionally less, at any frame rate.
  EXPECT_NEAR(GamePanelAt(120).TurnOfDrag(150, 1), at60 / 2, 0.01f * at60);
}

TEST(GamePanel, WithoutACameraTheFirstStartStillSeedsSens) {
  game::RegisterGameTypes();
  lanterns::test::Harness h;
  auto* panel = h.world().CreateObject("LookPanel")->AddComponent<game::CameraControllerPanel>();
  // CVC stays null here, so storing the sensitivity must not depend on having a camera to drive.
  panel->sensitivity = 42.f;
  h.Step(kFrame);
  ASSERT_TRUE(h.world().prefs().HasKey("Sens"));
  EXPECT_FLOAT_EQ(h.world().prefs().GetFloat("Sens"), 42.f);
}

TEST(MousePanel, OutsideTouchModeTheMouseAxesDriveTheCamera) {
  game::RegisterGameTypes();
  lanterns::test::Harness h;
  auto* cam = h.world().CreateObject("vcam")->AddComponent<engine::VirtualCamera>();
  // A value of its own shows that the mouse variant leaves the camera's speed alone and does not
  // write its sensitivity over it.
  cam->aim.horizontal.maxSpeed = 77.f;
  auto* panel = h.world().CreateObject("Panel")->AddComponent<game::CameraControllerPanel>();
  // The mode is chosen before the first step, since the axis names are already in place once that
  // step has run.
  panel->isMobile = false;
  panel->CVC = cam;
  h.Step(kFrame);
  EXPECT_EQ(cam->aim.horizontal.inputAxisName, "Mouse X");
  EXPECT_EQ(cam->aim.vertical.inputAxisName, "Mouse Y");
  EXPECT_FLOAT_EQ(cam->aim.horizontal.maxSpeed, 77.f);
  EXPECT_FALSE(h.world().prefs().HasKey("Sens"));
}

}  // namespace
