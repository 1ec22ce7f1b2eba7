// What a frame shows, as draw lists built from the world's state (no graphics needed).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/physics/collider.h"
#include "engine/render/look.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

// A colour or size tag ends one run and starts the next, while bold and italic tags vanish without
// a split, so "bold it" stays a single run. An opener whose value cannot be used stays in the
// text, yet its closer is still dropped. An opener needs no closer, and an oversized value is
// capped: 99999 comes out as 400.
TEST(RichText, ColourAndSizeTagsMakeRunsAndOtherMarkupGoes) {
  Color base{1, 1, 1, 1};
  struct Case {
    const char* text;
    std::vector<UiTextRun> runs;
  };
  // The 14 in the expected runs is the base size passed to the parser below. In an eight-digit
  // colour the last pair is alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  const Case cases[] = {
      {"plain", {{"plain", base, 14}}},
      {"a<color=#ff0000>b</color>c", {{"a", base, 14}, {"b", {1, 0, 0, 1}, 14}, {"c", base, 14}}},
      {"<color=red><size=30>Ж</size></color>", {{"Ж", {1, 0, 0, 1}, 30}}},
      {"<b>bold</b> <i>it</i>", {{"bold it", base, 14}}},
      {"<color=#00ff0080>half</color>", {{"half", {0, 1, 0, 128 / 255.f}, 14}}},
      {"</color></size>closers alone", {{"closers alone", base, 14}}},
      {"a < b and <unknown>", {{"a < b and <unknown>", base, 14}}},
      {"<color=#zzz>bad colour", {{"<color=#zzz>bad colour", base, 14}}},
      {"<size=-3>no</size>", {{"<size=-3>no", base, 14}}},
      {"<size=99999>huge", {{"huge", base, 400}}},
  };
  for (const Case& c : cases) {
    auto runs = ParseRichText(c.text, base, 14);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
      EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-3) << c.text;
      EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3) << c.text;
      EXPECT_EQ(runs[i].size, c.runs[i].size) << c.text;
    }
  }
}

class UiFrameTest : public ::testing::Test {
 protected:
  // Builds a new frame on each call, so a change to the world shows in the next result without a
  // step in between. The names come in draw order, from the back to the front.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const UiDrawItem& i : BuildUiFrame(h.world()).items) out.push_back(i.object);
    return out;
  }
  lanterns::test::Harness h;
};

// Top is created first but has the higher order, so its panel must still come after Back. Canvases
// made by the helper add no item of their own, which is why neither canvas name is in the expected
// lists.
TEST_F(UiFrameTest, CanvasesDrawBySortingOrderParentsBeforeChildren) {
  GameObject* top = uitest::MakeCanvas(h.world(), "Top", 5);
  GameObject* bottom = uitest::MakeCanvas(h.world(), "Bottom", 0);
  GameObject* panel = uitest::MakeImage(h.world(), "Panel", top, 0, 0, 10, 10);
  uitest::MakeImage(h.world(), "Inner", panel, 0, 0, 5, 5);
  uitest::MakeImage(h.world(), "Back", bottom, 0, 0, 10, 10);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Back", "Panel", "Inner"}));

  top->GetComponent<Canvas>()->set_enabled(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Back"})) << "a switched-off canvas hides its elements";
  top->GetComponent<Canvas>()->set_enabled(true);
  // Switching off the panel object must take its child Inner with it, although Inner itself stays
  // active.
  panel->SetActive(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Back"}));
}

// Popup is created before LowPanel under the same canvas, so plain hierarchy order puts its
// content first. An order of 9 then lifts it past High at 5, and -1 sinks it below Low at 0. That
// last list equals the first one but is reached by sorting, not by hierarchy.
TEST_F(UiFrameTest, ANestedCanvasThatOverridesSortingDrawsAtItsOwnOrder) {
  GameObject* low = uitest::MakeCanvas(h.world(), "Low", 0);
  GameObject* high = uitest::MakeCanvas(h.world(), "High", 5);
  uitest::MakeImage(h.world(), "HighPanel", high, 0, 0, 10, 10);
  GameObject* popup = uitest::MakeRect(h.world(), "Popup", low, 0, 0, 10, 10);
  auto* nested = popup->AddComponent<Canvas>();
  uitest::MakeImage(h.world(), "PopupPanel", popup, 0, 0, 10, 10);
  uitest::MakeImage(h.world(), "LowPanel", low, 0, 0, 10, 10);
  EXPECT_EQ(Names(), (std::vector<std::string>{"PopupPanel", "LowPanel", "HighPanel"}))
      << "without the override a nested canvas draws inside its parent, in hierarchy order";
  nested->overrideSorting = true;
  nested->sortingOrder = 9;
  EXPECT_EQ(Names(), (std::vector<std::string>{"LowPanel", "HighPanel", "PopupPanel"}));
  nested->sortingOrder = -1;
  EXPECT_EQ(Names(), (std::vector<std::string>{"PopupPanel", "LowPanel", "HighPanel"}));
}

// The group sits on the box itself and halves the alpha of the box's own image, so a group affects
// its own object and not just the children.
TEST_F(UiFrameTest, GroupsFadeAndAFocusedFieldShowsACaret) {
  GameObject* canvas = uitest::MakeCanvas(h.world());
  GameObject* box = uitest::MakeImage(h.world(), "Box", canvas, 0, 0, 100, 40);
  box->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* label = uitest::MakeRect(h.world(), "Label", box, 0, 0, 100, 40);
  auto* text = label->AddComponent<Text>();
  auto* field = box->AddComponent<InputField>();
  field->textComponent = text;
  UiFrame f = BuildUiFrame(h.world());
  ASSERT_EQ(f.items.size(), 1u) << "an empty label draws nothing until it has a caret";
  EXPECT_FLOAT_EQ(f.items[0].color.a, 0.5f);
  // The frame is built again with no step after this call, so the caret has to come from the
  // field's focus state alone. The label's text is still empty, which makes the caret the sole
  // reason for the second item.
  field->ActivateInputField();
  f = BuildUiFrame(h.world());
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.items[1].kind, UiDrawItem::Kind::Text);
  EXPECT_TRUE(f.items[1].caret);
}

TEST_F(UiFrameTest, ZRotationsTurnAnElementAboutItsPivotAndCarryItsChildrenRound) {
  // A 100 x 100 parent centred on (150, 150) holds a 10 x 20 child right of that centre, its
  // pivot at its bottom-left corner (180, 140). Corners: bottom-left, bottom-right, top-right, top-left.
  using Corners = std::array<Vector2, 4>;
  // The three angles are local z rotations in degrees. The expected total is kept within 0 to 360,
  // and turned is separate from it, since two turns that cancel leave 0 degrees but still a moved
  // element.
  struct Case {
    const char* what;
    float canvas, parent, child;
    bool turned;
    float degrees;
    Corners corners;
  };
  // With the parent at 90, the child's pivot lies (30, -10) from the centre (150, 150). A quarter
  // turn maps (x, y) to (-y, x), giving (10, 30) and so (160, 180). The 10 of width then runs up
  // and the 20 of height runs left.
  const Case cases[] = {
      {"nothing turns", 0, 0, 0, false, 0, {{{180, 140}, {190, 140}, {190, 160}, {180, 160}}}},
      {"the child turns about its own pivot", 0, 0, 90, true, 90, {{{180, 140}, {180, 150}, {160, 150}, {160, 140}}}},
      {"the parent carries the child above its centre", 0, 90, 0, true, 90,
       {{{160, 180}, {160, 190}, {140, 190}, {140, 180}}}},
      {"turns that cancel still move the child", 0, 90, -90, true, 0, {{{160, 180}, {170, 180}, {170, 200}, {160, 200}}}},
      {"a top-level canvas is the screen and never turns", 45, 0, 0, false, 0,
       {{{180, 140}, {190, 140}, {190, 160}, {180, 160}}}},
  };
  GameObject* canvas = uitest::MakeCanvas(h.world());
  GameObject* parent = uitest::MakeImage(h.world(), "Parent", canvas, 100, 100, 100, 100);
  // The anchored position places the pivot, so moving the pivot to the middle means moving the
  // position to (150, 150) as well. Together they keep the parent's rectangle at 100 to 200 on
  // both axes.
  parent->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  parent->GetComponent<RectTransform>()->anchoredPosition = {150, 150};
  GameObject* child = uitest::MakeImage(h.world(), "Child", parent, 80, 40, 10, 20);
  for (const Case& c : cases) {
    // All three angles are set for each case, because the objects are shared and a turn left from
    // the case before would add to this one.
    canvas->transform()->set_localEulerAngles({0, 0, c.canvas});
    parent->transform()->set_localEulerAngles({0, 0, c.parent});
    child->transform()->set_localEulerAngles({0, 0, c.child});
    UiFrame f = BuildUiFrame(h.world());
    ASSERT_EQ(f.items.size(), 2u) << c.what;
    const UiDrawItem& p = f.items[0];
    const UiDrawItem& item = f.items[1];
    EXPECT_EQ(p.rect, (Rect{100, 100, 100, 100})) << c.what << ": the layout itself stays axis-aligned";
    EXPECT_EQ(item.rect, (Rect{180, 140, 10, 20})) << c.what;
    EXPECT_EQ(item.turn.turned, c.turned) << c.what;
    // The parent counts as turned by its own angle alone. In the last case the canvas is at 45
    // degrees and the parent must still report no turn.
    EXPECT_EQ(p.turn.turned, c.parent != 0) << c.what;
    // Brings a negative angle into the range the table uses, so -90 would read as 270.
    float degrees = std::fmod(item.turn.degrees + 360.f, 360.f);
    EXPECT_NEAR(degrees, c.degrees, 1e-3) << c.what;
    Corners got = item.turn.Corners(item.rect);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[k].x, c.corners[k].x, 1e-3) << c.what << " corner " << k;
      EXPECT_NEAR(got[k].y, c.corners[k].y, 1e-3) << c.what << " corner " << k;
    }
  }
}

// The view is 200 x 40 with its pivot at (100, 100). A quarter turn sends its width upwards and
// its height to the left, so it covers x 60 to 100 and y 100 to 300, which is the clip expected
// below. The view has no image, so the row is the one item drawn.
TEST_F(UiFrameTest, AScrollViewTurnedAQuarterClipsToTheBoxItCovers) {
  GameObject* canvas = uitest::MakeCanvas(h.world());
  GameObject* view = uitest::MakeRect(h.world(), "View", canvas, 100, 100, 200, 40);
  view->AddComponent<ScrollRect>();
  uitest::MakeImage(h.world(), "Row", view, 0, 0, 200, 40);
  view->transform()->set_localEulerAngles({0, 0, 90});
  UiFrame f = BuildUiFrame(h.world());
  ASSERT_EQ(f.items.size(), 1u);
  ASSERT_TRUE(f.items[0].clipped);
  EXPECT_NEAR(f.items[0].clip.x, 60, 1e-3);
  EXPECT_NEAR(f.items[0].clip.y, 100, 1e-3);
  EXPECT_NEAR(f.items[0].clip.width, 40, 1e-3);
  EXPECT_NEAR(f.items[0].clip.height, 200, 1e-3);
}

class SceneFrameTest : public ::testing::Test {
 protected:
  // Gives each scene test one active camera at its default pose. Tests that need it elsewhere look
  // it up by name and move it.
  void SetUp() override {
    GameObject* cam = h.world().CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
  }
  lanterns::test::Harness h;
};

// The capsule is drawn as a cylinder with two sphere caps, and the head adds a third sphere, so
// the player accounts for four instances. The bucket has no collider and takes its box from the
// look's size, while the wall has a collider but no look and is left out.
TEST_F(SceneFrameTest, OnlyObjectsWithALookAreDrawnAndACharacterGetsAHead) {
  h.world().CreateObject("Bare wall")->AddComponent<BoxCollider>();
  GameObject* player = h.world().CreateObject("Player");
  player->AddComponent<CapsuleCollider>();
  player->AddComponent<Look>()->head = true;
  GameObject* prop = h.world().CreateObject("Bucket");
  prop->transform()->set_localScale({2, 2, 2});
  prop->AddComponent<Look>()->size = {0.5f, 1, 0.5f};

  SceneFrame f = BuildSceneFrame(h.world(), 100, 100);
  ASSERT_TRUE(f.hasCamera);
  int cylinders = 0, spheres = 0, boxes = 0;
  for (const DrawInstance& d : f.instances) {
    cylinders += d.mesh == MeshKind::Cylinder;
    spheres += d.mesh == MeshKind::Sphere;
    boxes += d.mesh == MeshKind::Box;
  }
  EXPECT_EQ(cylinders, 1);
  EXPECT_EQ(spheres, 3) << "two caps and the head";
  ASSERT_EQ(boxes, 1) << "the prop without a collider, not the bare wall";
  // The search result is dereferenced at once, which relies on the assertion above having found
  // exactly one box.
  const DrawInstance& box = *std::find_if(f.instances.begin(), f.instances.end(),
                                          [](const DrawInstance& d) { return d.mesh == MeshKind::Box; });
  // Elements 0 and 5 of the matrix hold the x and y scale of an unrotated object: 0.5 times 2 is
  // 1, and 1 times 2 is 2.
  EXPECT_FLOAT_EQ(box.model[0], 1.f) << "its size times its scale";
  EXPECT_FLOAT_EQ(box.model[5], 2.f);

  // Looking out of the player's own head: its body is not drawn.
  std::size_t before = BuildSceneFrame(h.world(), 100, 100).instances.size();
  // Parenting the camera under the player is what hides the body. The four instances lost are the
  // cylinder, its two caps and the head, and the bucket stays.
  h.world().Find("Main Camera")->transform()->SetParent(player->transform());
  EXPECT_EQ(BuildSceneFrame(h.world(), 100, 100).instances.size(), before - 4);

  h.world().Find("Main Camera")->SetActive(false);
  EXPECT_FALSE(BuildSceneFrame(h.world(), 100, 100).hasCamera);
}

// A switched-off collider still supplies the shape when the object has no enabled one. The texture
// list holds each path once and instances refer to it by index, so both objects use index 0.
TEST_F(SceneFrameTest, AHeldItemWithItsColliderOffKeepsItsShapeAndLooksShareTextures) {
  GameObject* torch = h.world().CreateObject("TorchHeld");
  auto* box = torch->AddComponent<BoxCollider>();
  box->size = {0.08f, 0.5f, 0.08f};
  torch->AddComponent<Look>()->texture = "textures/boards.png";
  GameObject* other = h.world().CreateObject("Crate");
  other->AddComponent<BoxCollider>();
  other->AddComponent<Look>()->texture = "textures/boards.png";
  box->set_enabled(false);  // in a hand it collides with nothing
  SceneFrame f = BuildSceneFrame(h.world(), 100, 100);
  ASSERT_EQ(f.instances.size(), 2u);
  EXPECT_FLOAT_EQ(f.instances[0].model[5], 0.5f) << "the torch's own size, not a metre box";
  EXPECT_FLOAT_EQ(f.instances[0].model[0], 0.08f);
  EXPECT_EQ(f.textures, std::vector<std::string>{"textures/boards.png"});
  EXPECT_EQ(f.instances[0].texture, 0);
  EXPECT_EQ(f.instances[1].texture, 0);
  // The count stays at two, the sphere and the crate, because the disabled box no longer stands in
  // for the torch's shape.
  torch->AddComponent<SphereCollider>();  // an enabled collider beside it: only that one shows
  f = BuildSceneFrame(h.world(), 100, 100);
  ASSERT_EQ(f.instances.size(), 2u);
  EXPECT_EQ(f.instances[0].mesh, MeshKind::Sphere);
}

// Makes four lamps more than a frame may hold. Lamp i stands at z = 100 - 5i, so lamps 0 to 3, at
// 100, 95, 90 and 85, are the ones to lose their place.
TEST_F(SceneFrameTest, TheLightsThatReachNearestTheCameraAreKept) {
  for (int i = 0; i < kMaxDrawLights + 4; ++i) {
    GameObject* go = h.world().CreateObject("Lamp " + std::to_string(i));
    go->transform()->set_position({0, 0, 100.f - static_cast<float>(i) * 5});  // later lamps are nearer
    go->AddComponent<Light>()->range = 2;
  }
  SceneFrame f = BuildSceneFrame(h.world(), 100, 100);
  ASSERT_EQ(f.lights.size(), static_cast<std::size_t>(kMaxDrawLights));
  // The kept lights are ordered nearest first, so the front one is the last lamp made, number
  // kMaxDrawLights + 3.
  EXPECT_FLOAT_EQ(f.lights.front().position.z, 100.f - (kMaxDrawLights + 3) * 5.f);
  for (const DrawLight& l : f.lights) EXPECT_LT(l.position.z, 100.f - 3 * 5.f + 0.1f) << "the four farthest are dropped";
}

// An unrotated camera faces +z here, and a quarter turn about y brings that to +x. The test point
// is therefore the camera position plus 5 on x.
TEST_F(SceneFrameTest, TheViewLooksAlongTheCamerasForwardAxis) {
  GameObject* cam = h.world().Find("Main Camera");
  cam->transform()->set_position({1, 2, 3});
  cam->transform()->set_rotation(Quaternion::Euler(0, 90, 0));  // facing +x
  SceneFrame f = BuildSceneFrame(h.world(), 100, 100);
  // A point 5 m ahead sits on GL's -z axis at depth 5.
  Vector3 p{6, 2, 3};
  const Matrix4& m = f.view;
  // The matrix is stored by columns with the translation in elements 12 to 14, so one row is read
  // with a stride of four.
  float ex = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float ey = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float ez = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  EXPECT_NEAR(ex, 0, 1e-4);
  EXPECT_NEAR(ey, 0, 1e-4);
  EXPECT_NEAR(ez, -5, 1e-4);
}

}  // namespace
