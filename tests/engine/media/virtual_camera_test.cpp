/*
 * Steps a world holding one main camera and one or more virtual cameras, and checks that the real
 * camera takes its position and angles from the virtual camera with the highest priority. Input
 * turns the aim axes at a speed per second of game time, so the expected angles follow from the
 * number of frames stepped. The target group is tested apart from the cameras, through its
 * weighted centre alone.
 */
#include <gtest/gtest.h>

#include "engine/media/camera.h"
#include "engine/media/target_group.h"
#include "engine/media/virtual_camera.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

class VirtualCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = w.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    camera = cam->transform();
    target = w.CreateObject("CameraTarget")->transform();
    target->set_position({2, 1.6f, -3});
    vcam = w.CreateObject("Look camera")->AddComponent<VirtualCamera>();
    vcam->Follow = target;
    h.Step(0.1f);
  }
  lanterns::test::Harness h;
  World& w = h.world();
  Transform* camera = nullptr;
  Transform* target = nullptr;
  VirtualCamera* vcam = nullptr;
};

TEST_F(VirtualCameraTest, AimAxesTurnTheMainCameraByInputTimesMaxSpeed) {
  vcam->aim.horizontal.maxSpeed = 90.f;
  vcam->aim.horizontal.inputValue = 1.f;
  h.Frames(10, 0.1f);  // one second
  EXPECT_NEAR(camera->eulerAngles().y, 90.f, 0.01f);
  EXPECT_NEAR(camera->eulerAngles().x, 0.f, 0.01f);
  EXPECT_EQ(camera->position(), target->position());

  // The vertical axis reads an engine axis; moving the finger up looks up, down to its limit.
  vcam->aim.vertical.maxSpeed = 50.f;
  vcam->aim.vertical.inputAxisName = "Mouse Y";
  // Without this the yaw would go on turning, and the last check expects it still at 90.
  vcam->aim.horizontal.inputValue = 0.f;
  w.input().SetAxis("Mouse Y", 1.f);
  h.Frames(10, 0.1f);
  EXPECT_NEAR(vcam->aim.vertical.value, -50.f, 0.01f);
  // Euler angles are read in 0..360, so a pitch of -50 shows as 310.
  EXPECT_NEAR(camera->eulerAngles().x, 310.f, 0.01f);
  h.Frames(10, 0.1f);
  // Another second at 50 degrees per second would reach -100; the axis stops at -70, the limit it
  // has without any setting here.
  EXPECT_FLOAT_EQ(vcam->aim.vertical.value, -70.f);
  EXPECT_NEAR(camera->eulerAngles().y, 90.f, 0.01f);
}

TEST_F(VirtualCameraTest, YawWrapsAroundAndTimeScaleZeroFreezesIt) {
  vcam->aim.horizontal.value = 170.f;
  vcam->aim.horizontal.maxSpeed = 100.f;
  vcam->aim.horizontal.inputValue = 1.f;
  h.Frames(2, 0.1f);
  // 170 + 100 * 0.2 = 190, which wraps to 190 - 360 = -170.
  EXPECT_NEAR(vcam->aim.horizontal.value, -170.f, 0.01f);
  w.time().timeScale = 0.f;
  h.Frames(5, 0.1f);
  EXPECT_NEAR(vcam->aim.horizontal.value, -170.f, 0.01f);
}

TEST_F(VirtualCameraTest, HigherPriorityCameraDrivesTheView) {
  auto* other = w.CreateObject("Death cam")->AddComponent<VirtualCamera>();
  other->priority = 20;
  other->transform()->set_position({0, 10, 0});
  other->aim.vertical.value = 45.f;
  h.Step(0.1f);
  // This camera has no Follow, so the view takes the position of its own transform.
  EXPECT_EQ(camera->position(), (Vector3{0, 10, 0}));
  EXPECT_NEAR(camera->eulerAngles().x, 45.f, 0.01f);
  // An inactive camera drops out of the choice and the view returns to the first one.
  other->gameObject()->SetActive(false);
  h.Step(0.1f);
  EXPECT_EQ(camera->position(), target->position());
}

TEST(TargetGroupTest, MembersAreAddedOnceAndWeighTheCentre) {
  lanterns::test::Harness h;
  World& w = h.world();
  auto* group = w.CreateObject("GroupCameraTarget")->AddComponent<TargetGroup>();
  Transform* a = w.CreateObject("A")->transform();
  Transform* b = w.CreateObject("B")->transform();
  a->set_position({0, 0, 0});
  b->set_position({4, 0, 0});
  group->AddMember(a, 1.f, 0.f);
  group->AddMember(b, 1.f, 0.5f);
  group->AddMember(b, 3.f, 0.f);
  ASSERT_EQ(group->members.size(), 2u);
  // Adding b again replaced its weight: (0 * 1 + 4 * 3) / (1 + 3) = 3. With the first weight kept,
  // the centre would be at 2.
  EXPECT_EQ(group->Center(), (Vector3{3, 0, 0}));
  w.Destroy(b->gameObject());
  h.Step();
  // A destroyed member no longer counts, which leaves a alone at the origin.
  EXPECT_EQ(group->Center(), (Vector3{0, 0, 0}));
}

}  // namespace
