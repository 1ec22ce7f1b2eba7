// The world from the main camera: lit surfaces, the dark without lights, what has no look.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/post_process.h"
#include "engine/physics/collider.h"
#include "engine/render/look.h"
#include "tests/render/render_fixture.h"
#include "tests/support/harness.h"

namespace rendertest {
namespace {

using engine::Vector3;

// Renders a small scene from the main camera and compares brightness, pixel counts or whole
// pictures between frames. SetUp places a camera facing a wall above a floor, with no light, so
// each test adds the lamps it needs. Tests usually draw once, change one thing in the world or
// presenter and draw again, so the first picture serves as the reference for the second. Several
// changes are made without a step in between, because the draw reads the current state of the
// world.
class WorldRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    engine::World& w = h.world();
    w.input().SetScreenSize(kWidth, kHeight);
    engine::GameObject* cam = w.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->set_position({0, 0.5f, 0});
    Box("Floor", {0, -1, 5}, {20, 0.2f, 20});
    Box("Wall", {0, 2, 6}, {20, 10, 0.2f});
    h.Step();
  }
  // The size goes to the collider alone, so a look takes its extent from there. Passing false for
  // look leaves an object that exists for physics but has no surface to draw.
  engine::GameObject* Box(const std::string& name, Vector3 at, Vector3 size, bool look = true) {
    engine::GameObject* go = h.world().CreateObject(name);
    go->transform()->set_position(at);
    go->AddComponent<engine::BoxCollider>()->size = size;
    if (look) go->AddComponent<engine::Look>()->color = {0.7f, 0.7f, 0.7f, 1};
    return go;
  }
  // The light's type is left at its default; the spot test changes it on the returned pointer. At
  // z = 3 a lamp is 2.9 from the wall's face at z = 5.9, well within the range of 8.
  engine::Light* PointLight(Vector3 at) {
    engine::GameObject* go = h.world().CreateObject("Lamp");
    go->transform()->set_position(at);
    auto* l = go->AddComponent<engine::Light>();
    l->range = 8;
    l->intensity = 2;
    return l;
  }
  /// The middle third of the screen.
  static double Middle(const Picture& p) { return p.Brightness(p.width / 3, p.height / 3, p.width / 3, p.height / 3); }

  lanterns::test::Harness h;
};

TEST_F(WorldRenderTest, APointLightBrightensWhatItLightsAndTheLevelIsDarkWithout) {
  Picture dark = Draw(h.world());
  EXPECT_LT(Middle(dark), 25) << "without lights only the ambient floor shows";
  EXPECT_GT(dark.CountDifferent(0, 0, dark.width, dark.height, engine::RenderSettings{}.fogColor, 2), 0)
      << "the ambient floor keeps the walls faintly visible";

  PointLight({0, 0.5f, 3});
  Picture lit = Draw(h.world());
  EXPECT_GT(Middle(lit), Middle(dark) + 40);
  // Falloff: the lit middle is brighter than the far corners of the same frame.
  EXPECT_GT(Middle(lit), lit.Brightness(0, lit.height - 20, 20, 20) + 20);
}

TEST_F(WorldRenderTest, ASpotLightLightsOnlyItsCone) {
  auto* spot = PointLight({0, 0.5f, 0.5f});
  spot->type = engine::LightType::Spot;
  spot->spotAngle = 20;
  spot->range = 12;
  Picture p = Draw(h.world());
  // Both patches lie at mid-height, one in the centre and one near the left edge, so they differ
  // in how far they are from the cone's axis.
  double centre = p.Brightness(p.width / 2 - 10, p.height / 2 - 10, 20, 20);
  double side = p.Brightness(20, p.height / 2 - 10, 20, 20);
  EXPECT_GT(centre, side + 40);
}

TEST_F(WorldRenderTest, AConeAndALightAllRoundTogetherEachLightWhatTheyLightAlone) {
  // The cone nearer the eye comes first among the frame's lights; the shader takes lights all
  // round first: each must keep its own position, colour and cone.
  auto* spot = PointLight({-3, 0.5f, 0.5f});
  spot->type = engine::LightType::Spot;
  spot->spotAngle = 20;
  spot->range = 12;
  Picture coneOnly = Draw(h.world());
  engine::Light* lamp = PointLight({4, 0.5f, 4});
  lamp->color = {0.2f, 0.4f, 1.f, 1};
  Picture both = Draw(h.world());
  spot->gameObject()->SetActive(false);
  Picture lampOnly = Draw(h.world());
  Picture none = [&] {
    lamp->gameObject()->SetActive(false);
    return Draw(h.world());
  }();
  // Light adds up before the tone curve, so compare where only one of them reaches.
  // The wall is 6 m ahead, its visible half 6.2 m wide at a 60 degree view: the cone meets it
  // 3 m left of the middle, and the lamp stands nearest it 4 m right.
  const int half = both.width / 2;
  int left = half - half * 3 * 10 / 62 - 20, right = half + half * 4 * 10 / 62 - 20;
  auto at = [](const Picture& p, int x) { return p.Brightness(x, p.height / 2 - 10, 40, 20); };
  EXPECT_GT(at(coneOnly, left), at(none, left) + 30) << "the cone lights the left of the wall";
  EXPECT_NEAR(at(both, left), at(coneOnly, left), 6) << "and there the lamp adds little";
  EXPECT_GT(at(lampOnly, right), at(none, right) + 30) << "the lamp lights the right";
  EXPECT_NEAR(at(both, right), at(lampOnly, right), 6) << "and there the cone adds nothing";
  const std::uint8_t* blue = both.At(right + 20, both.height / 2);
  EXPECT_GT(blue[2], blue[0] + 20) << "in the lamp's own colour";
}

TEST_F(WorldRenderTest, ATexturedLookShowsItsImageAndAnUnusableOneDrawsFlatWithOneWarning) {
  PointLight({0, 0.5f, 3});
  auto* wall = h.world().Find("Wall")->GetComponent<engine::Look>();
  // Sharp steps between vertically neighbouring pixels in the middle: the boards' seams.
  auto edges = [](const Picture& p) {
    int n = 0;
    // The row below the last one is still inside the picture, so reading y + 1 never leaves the
    // buffer.
    for (int y = p.height / 3; y < 2 * p.height / 3; ++y)
      for (int x = p.width / 3; x < 2 * p.width / 3; ++x)
        if (std::abs(p.At(x, y)[1] - p.At(x, y + 1)[1]) > 20) ++n;
    return n;
  };
  Picture flat = Draw(h.world());
  // The untextured wall must give zero, or the count after the texture is set would prove nothing.
  EXPECT_EQ(edges(flat), 0);
  wall->texture = "textures/boards.png";
  Picture boards = Draw(h.world());
  EXPECT_GT(edges(boards), 200);

  // The first name has no file behind it. The second leads to a real image but climbs out of the
  // content folder, so it must be refused for its path.
  for (const char* bad : {"textures/none.png", "../content/textures/boards.png"}) {
    wall->texture = bad;
    Picture p = Draw(h.world());
    // Falling back to flat means the same picture byte for byte, with no trace of the boards drawn
    // before.
    EXPECT_EQ(p.rgba, flat.rgba) << bad;
    // A second frame with the same bad name: a warning given per frame would make the count below
    // two.
    Draw(h.world());
    int warnings = 0;
    for (const auto& line : h.world().log().lines())
      if (line.text.find(std::string("texture \"") + bad + "\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << bad;
  }
}

TEST_F(WorldRenderTest, ObjectsWithoutALookShowOnlyInTheDebugView) {
  // With the wall and floor gone, any pixel that differs from the background must come from the
  // ghost box.
  h.world().Find("Wall")->SetActive(false);
  h.world().Find("Floor")->SetActive(false);
  Box("Ghost box", {0, 0.5f, 3}, {1, 1, 1}, false);
  // The lamp stands one unit in front of the box's near face at z = 2.5, so a drawn surface would
  // be lit and could not be missed in the dark.
  PointLight({0, 0.5f, 1.5f});
  h.Step();
  engine::Color bg = engine::RenderSettings{}.fogColor;
  Picture plain = Draw(h.world());
  EXPECT_EQ(plain.CountDifferent(0, 0, plain.width, plain.height, bg), 0);
  presenter->set_debugView(true);
  Picture debug = Draw(h.world());
  EXPECT_GT(debug.CountDifferent(kWidth / 3, kHeight / 3, kWidth / 3, kHeight / 3, bg), 50) << "its wireframe";
}

TEST_F(WorldRenderTest, TheDebugViewShowsTheFrameGraphAndItsFigures) {
  engine::Color bg = engine::RenderSettings{}.fogColor;
  presenter->Draw(h.world(), 1 / 60.0, 1 / 600.0);  // one frame for the graph
  Picture plain = Draw(h.world());
  // The panel's corner (top-left) holds only the dark floor and wall until the debug view is on.
  EXPECT_EQ(plain.CountDifferent(10, kHeight - 140, 240, 130, bg, 40), 0);
  presenter->set_debugView(true);
  Picture debug = Draw(h.world());
  // The same 240 x 130 area as before, ending ten pixels below the top edge, so the difference
  // comes from the debug view alone.
  EXPECT_GT(debug.CountDifferent(10, kHeight - 140, 240, 130, bg, 40), 200) << "bars and text";
}

TEST_F(WorldRenderTest, AWeightedVignetteDarkensTheEdges) {
  // The wider range carries light out to the corner, where there must be at least 10 of brightness
  // to lose.
  PointLight({0, 0.5f, 3})->range = 30;
  Picture before = Draw(h.world());
  engine::GameObject* go = h.world().CreateObject("Dark room volume");
  auto* v = go->AddComponent<engine::PostProcessVolume>();
  v->profile.vignette.intensity = 1;
  v->weight = 1;
  Picture after = Draw(h.world());
  EXPECT_LT(after.Brightness(0, 0, 30, 30), before.Brightness(0, 0, 30, 30) - 10);
  // The volume stays in the world at weight zero, so the corner returning to within 1 shows that
  // the weight scales the effect.
  v->weight = 0;
  Picture off = Draw(h.world());
  EXPECT_NEAR(off.Brightness(0, 0, 30, 30), before.Brightness(0, 0, 30, 30), 1);
}

}  // namespace
}  // namespace rendertest
