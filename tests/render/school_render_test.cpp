// The school level from the spawn point, in the dark and lit by a torch the player carries.
// With LANTERNS_DOCS_DIR set, the frames are also written there (the README's pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/render/look.h"
#include "engine/render/scene_frame.h"
#include "game/frontend/setquality.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

class SchoolRenderTest : public GameRenderTest {
 protected:
  /// The world alone, without the interface over it.
  Picture DrawWorldOnly() {
    presenter->Render(world());  // the quality level and textures as in play
    auto& r = presenter->renderer();
    r.Render(engine::BuildSceneFrame(world(), width, height), {}, {}, width, height);
    Picture p;
    p.rgba = r.ReadPixels(p.width, p.height);
    return p;
  }
  /// The luminance (0..255) below which the given share of the pixels lie.
  static int Percentile(const Picture& p, double share) {
    std::vector<int> lum;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
      lum.push_back((p.rgba[i] * 2126 + p.rgba[i + 1] * 7152 + p.rgba[i + 2] * 722) / 10000);
    auto at = lum.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(lum.size() - 1));
    std::nth_element(lum.begin(), at, lum.end());
    return *at;
  }
  /// The share of pixels with a channel at 250 or more.
  static double ClippedShare(const Picture& p) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) n += std::max({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]}) >= 250;
    return static_cast<double>(n) / (p.width * p.height);
  }
  /// Pixels that differ between two pictures of the same size by more than 12 in a channel.
  static int Changed(const Picture& a, const Picture& b) { return ChangedPixels(a, b); }
  /// The share of the picture taken by its most common colour.
  static double CommonestShare(const Picture& p) {
    std::map<std::uint32_t, int> counts;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
      ++counts[(p.rgba[i] << 16) | (p.rgba[i + 1] << 8) | p.rgba[i + 2]];
    int most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    return static_cast<double>(most) / (p.width * p.height);
  }
};

TEST_F(SchoolRenderTest, TheStartSceneShowsItsTitleAndButtons) {
  Picture p = Draw(world());
  Keep("start.png");
  EXPECT_GT(p.CountDifferent(0, 0, p.width, p.height, {0, 0, 0, 1}), p.width * p.height / 20);
}

/// The bag's slot 0 a torch and slot 1 the lighter that lights it, for a client yet to enter.
constexpr const char* kTorchAndLighter =
    "pref set SlotItemID0 int 6\npref set SlotAmount0 int 1\npref set SlotTimeLeft0 int 600\n"
    "pref set SlotItemID1 int 8\npref set SlotAmount1 int 1\npref set SlotTimeLeft1 int 600\n";
/// Takes slot 0 in hand through the bag, as a player does, and closes the bag.
constexpr const char* kLightTheTorch =
    "click BagButton\nframes 3\nclick Slot0\nframes 2\nclick EquipButton\nframes 3\nclick CloseButton\nseconds 1\n";

TEST_F(SchoolRenderTest, TheCorridorIsDarkButReadableAndATorchLightsAPoolWithoutWashingItOut) {
  Run(std::string(kTorchAndLighter) + "solo\nseconds 1\n");
  Picture dark = Draw(world());
  Keep("corridor-dark.png");
  Picture darkWorld = DrawWorldOnly();
  Run(kLightTheTorch);
  Picture lit = Draw(world());
  Keep("corridor-lit.png");
  Picture litWorld = DrawWorldOnly();

  engine::Color bg = engine::RenderSettings{}.fogColor;
  EXPECT_GT(darkWorld.CountDifferent(0, 0, darkWorld.width, darkWorld.height, bg, 2), darkWorld.width * darkWorld.height / 8)
      << "in the dark the ambient floor still outlines the corridor";
  EXPECT_LT(CommonestShare(litWorld), 0.5) << "walls and floor are told apart, not one flat colour";
  int w = lit.width, h = lit.height;
  EXPECT_GT(litWorld.Brightness(0, 0, w, h), darkWorld.Brightness(0, 0, w, h) + 15)
      << "the torch lights the corridor around the player";
  // A pool of light, not daylight: the darkest quarter of the picture stays dark, and
  // hardly anything burns out to white.
  RecordProperty("lit_p25", Percentile(litWorld, 0.25));
  RecordProperty("lit_clipped_permille", static_cast<int>(ClippedShare(litWorld) * 1000));
  EXPECT_LT(Percentile(litWorld, 0.25), 24) << "the darkest quarter of the torchlit frame";
  EXPECT_LT(ClippedShare(litWorld), 0.02) << "share of pixels with a channel at full";
}


/// Each monster stands a few metres ahead of a torch-carrying player, facing them:
/// its model draws as several shapes, its eyes glow, and it stands out from the dark around it.
TEST_F(SchoolRenderTest, EachMonsterStandsOutInTheTorchlightWithGlowingEyes) {
  // Looking a little down, as at something on the floor ahead.
  Run(std::string(kTorchAndLighter) + "solo\nseconds 1\n" + kLightTheTorch + "drag 900 500 900 450 0.3\nseconds 0.5\n");
  engine::Camera* cam = engine::Camera::main(world());
  ASSERT_NE(cam, nullptr);
  engine::Transform* eye = cam->transform();
  engine::Vector3 ahead = eye->forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  struct Case {
    const char* tpl;
    const char* picture;
    float distance;
  };
  for (Case c : {Case{"Monsters/Rat", "monster-rat.png", 1.8f}, Case{"Monsters/Slime", "monster-slime.png", 2.5f},
                 Case{"Monsters/Crawler", "monster-crawler.png", 2.5f}, Case{"Monsters/Weeper", "monster-ghost.png", 3.f}}) {
    SCOPED_TRACE(c.tpl);
    const engine::Template* tpl = content->FindTemplate(c.tpl);
    ASSERT_NE(tpl, nullptr);
    engine::Vector3 feet = eye->position() + ahead * c.distance;
    feet.y = 0.05f;
    Picture empty = DrawWorldOnly();
    engine::GameObject* m = world().Instantiate(*tpl, feet, engine::Quaternion::LookRotation(-ahead));
    ASSERT_NE(m, nullptr);
    engine::SceneFrame frame = engine::BuildSceneFrame(world(), width, height);
    int glowing = 0;
    for (engine::Look* part : m->GetComponentsInChildren<engine::Look>())
      if (part->emissive.r + part->emissive.g + part->emissive.b > 0.5f && part->gameObject()->name().rfind("Eye", 0) == 0)
        ++glowing;
    EXPECT_EQ(glowing, 2) << "two glowing eyes";
    Picture shown = DrawWorldOnly();
    presenter->Render(world());
    Keep(c.picture);
    EXPECT_GT(Changed(empty, shown), width * height / 200) << "the monster covers a visible part of the view";
    m->SetActive(false);  // out of the next picture at once
    world().Destroy(m);
  }
  // The stalker is the level's own: brought to stand before the player for its picture.
  engine::GameObject* stalker = world().Find("Stalker");
  ASSERT_NE(stalker, nullptr);
  Picture empty = DrawWorldOnly();
  engine::Vector3 feet = eye->position() + ahead * 3.5f;
  feet.y = 0.05f;
  stalker->transform()->set_position(feet);
  stalker->transform()->set_rotation(engine::Quaternion::LookRotation(-ahead));
  Picture shown = DrawWorldOnly();
  presenter->Render(world());
  Keep("monster-stalker.png");
  EXPECT_GT(Changed(empty, shown), width * height / 200) << "the stalker";
}

/// The settings panel's three quality levels change what the torchlit corridor is drawn with:
/// its resolution, its lights and so its picture.
TEST_F(SchoolRenderTest, EachQualityLevelChangesTheResolutionAndLightsTheWorldIsDrawnWith) {
  Run(std::string(kTorchAndLighter) + "solo\nseconds 1\n" + kLightTheTorch);
  struct Level {
    const char* name;
    int level;
    int sceneWidth;
    int maxLights;
  };
  std::vector<Picture> shown;
  for (Level l : {Level{"Low", 0, 640, 2}, Level{"Medium", 1, 960, 4}, Level{"High", 2, 1280, 8}}) {
    SCOPED_TRACE(l.name);
    // What the settings panel's drop-down entry sets (its call is tested with the panel).
    world().Shared<game::QualityLevel>().level = l.level;
    shown.push_back(Draw(world()));
    const auto& stats = presenter->renderer().stats();
    EXPECT_EQ(stats.sceneWidth, l.sceneWidth);
    EXPECT_EQ(stats.sceneHeight, l.sceneWidth * 9 / 16);
    EXPECT_LE(stats.lights, l.maxLights);
    EXPECT_GE(stats.lights, 1) << "the torch is drawn at every level";
  }
  // Drawn at half the resolution, every edge and texel of Low's picture is softer than High's.
  int differ = 0;
  for (std::size_t i = 0; i < shown[0].rgba.size(); ++i) differ += std::abs(shown[0].rgba[i] - shown[2].rgba[i]) > 3;
  EXPECT_GT(differ, width * height / 100) << "Low and High do not draw the same picture";
}

}  // namespace
}  // namespace rendertest
