// Camera rays and projections, the main camera, and taps on colliders.
#include <gtest/gtest.h>

#include "engine/input/pointer_capture.h"
#include "engine/math/mathf.h"
#include "engine/media/camera.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::Harness;

namespace {
// With the default tag the camera counts for Camera::main. Pass another tag to get one that is
// passed over.
Camera* MakeCamera(World& w, Vector3 pos, const char* tag = "MainCamera") {
  auto* go = w.CreateObject("Camera");
  go->set_tag(tag);
  go->transform()->set_position(pos);
  return go->AddComponent<Camera>();
}

class TapCounter : public Component {
 public:
  int taps = 0;
  void OnMouseDown() override { ++taps; }
};

// Stands in for the UI pointer router: claims every touch and mouse press this frame.
class TakeEverything : public WorldSystem {
 public:
  explicit TakeEverything(World& w) : w_(w) {}
  // A low order, so the claims are in place before the colliders handle the same frame's press.
  int order() const override { return -100; }
  void OnFrameStart() override {
    auto& cap = w_.Shared<PointerCapture>();
    // The claim is stamped with the current frame and written anew at each frame start.
    cap.frame = static_cast<long>(w_.time().frameCount);
    cap.touchesTaken = {0, 1, 2};
    cap.mouseTaken = true;
  }
  World& w_;
};
}  // namespace

// The 1200 by 600 screen has an aspect of 2, which makes the horizontal angle differ from the
// vertical one. Mixing up the two axes would therefore show.
TEST(CameraRays, ScreenAndViewportRaysFollowTheProjection) {
  Harness h;
  World& w = h.world();
  w.input().SetScreenSize(1200, 600);
  h.Step();
  Camera* cam = MakeCamera(w, {1, 2, 3});
  cam->transform()->set_rotation(Quaternion::Euler(0, 90, 0));  // looking along +x
  Ray centre = cam->ScreenPointToRay(Vector2{600, 300});
  EXPECT_NEAR(centre.direction.x, 1.f, 1e-5f);
  EXPECT_NEAR(centre.origin.x, 1.f + cam->nearClipPlane, 1e-5f) << "rays start on the near plane";
  Ray top = cam->ViewportPointToRay(Vector2{0.5f, 1.f});
  EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::right()), 30.f, 0.01f) << "half the vertical field of view";
  EXPECT_GT(top.direction.y, 0.f) << "screen y grows upwards";
  Ray right = cam->ViewportPointToRay(Vector2{1.f, 0.5f});
  // The aspect multiplies the tangent, not the angle: tan 30 is 0.577, twice that is 1.155, and
  // its arctangent is about 49.1 degrees, not 60.
  float wantH = std::atan(std::tan(30.f * Mathf::Deg2Rad) * 2.f) * Mathf::Rad2Deg;
  EXPECT_NEAR(Vector3::Angle(right.direction, Vector3::right()), wantH, 0.01f);
  EXPECT_LT(right.direction.z, 0.f) << "screen right is the camera's right (-z when facing +x)";
  // Round trip through the screen.
  Vector3 p{8, 3, 0.5f};
  Vector3 s = cam->WorldToScreenPoint(p);
  // z of a screen point is the depth along the view direction: 8 - 1 = 7 for a camera at x 1
  // looking along +x. ScreenToWorldPoint needs it to find the way back.
  EXPECT_NEAR(s.z, 7.f, 1e-4f);
  Vector3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(Vector3::Distance(back, p), 0.f, 1e-3f);
}

TEST(CameraRays, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  Harness h;
  World& w = h.world();
  EXPECT_EQ(Camera::main(w), nullptr);
  MakeCamera(w, {}, "Untagged");
  Camera* off = MakeCamera(w, {});
  off->set_enabled(false);
  Camera* second = MakeCamera(w, {});
  // The untagged camera and the disabled one both come earlier but are skipped.
  EXPECT_EQ(Camera::main(w), second);
  off->set_enabled(true);
  // Enabled again, the older camera wins over the second one, so the order of creation decides and
  // not which was enabled last.
  EXPECT_EQ(Camera::main(w), off);
  EXPECT_EQ(Camera::allCameras(w).size(), 3u);
}

TEST(ColliderTaps, APressOnAColliderCallsMouseDownUnlessTheUiTookIt) {
  struct Case {
    const char* name;
    bool mouse;
    bool uiTakes;
    Vector2 at;
    int want;
  };
  // The middle of a 1280 by 720 screen. The camera at z -5 looks along +z, so a press here meets
  // the box at the origin.
  const Vector2 centre{640, 360};
  for (Case c : {Case{"touch", false, false, centre, 1}, Case{"mouse", true, false, centre, 1},
                 Case{"touch taken by the UI", false, true, centre, 0}, Case{"mouse taken by the UI", true, true, centre, 0},
                 Case{"touch beside the box", false, false, Vector2{10, 10}, 0}}) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so taps and claims from one case cannot reach the next.
    Harness h;
    World& w = h.world();
    MakeCamera(w, {0, 0, -5});
    auto* box = AddBox(w, "Chest", {0, 0, 0}, {1, 1, 1});
    auto* counter = box->gameObject()->AddComponent<TapCounter>();
    // Added before the first step, so it is already running in the frame of the press.
    if (c.uiTakes) w.AddSystem<TakeEverything>(w);
    h.Step();
    if (c.mouse) {
      w.input().MouseMove(c.at);
      w.input().MouseDown(0);
    } else {
      // The finger is not lifted again, so it stays down for all the frames that follow.
      w.input().TouchDown(0, c.at);
    }
    h.Frames(3);  // only the press counts, not the held frames
    EXPECT_EQ(counter->taps, c.want);
  }
}
