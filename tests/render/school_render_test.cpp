// The school level from the spawn point, in the dark and lit by a light the player carries.
// With LANTERNS_DOCS_DIR set, the frames are also written there (the README's pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/render/look.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

class SchoolRenderTest : public GameRenderTest {
 protected:
  /// Writes the last frame into the docs folder when one is asked for.
  void Keep(const std::string& name) {
    const char* dir = std::getenv("LANTERNS_DOCS_DIR");
    if (!dir || !*dir) return;
    std::string error;
    EXPECT_TRUE(presenter->renderer().SavePng(std::string(dir) + "/" + name, error)) << error;
  }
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

TEST_F(SchoolRenderTest, TheCorridorFromTheSpawnPointShowsWallsAndFloorAndACarriedLightBrightensIt) {
  Run("solo\nseconds 1\n");
  engine::Camera* cam = engine::Camera::main(world());
  ASSERT_NE(cam, nullptr);
  Picture dark = Draw(world());
  Keep("corridor-dark.png");

  // A torch-like light in the player's hand, below and right of the eyes, pointing ahead.
  engine::GameObject* hand = world().CreateObject("CarriedLight", cam->transform());
  hand->transform()->set_localPosition({0.25f, -0.3f, 0.3f});
  auto* light = hand->AddComponent<engine::Light>();
  light->type = engine::LightType::Spot;
  light->spotAngle = 70;
  light->range = 18;
  light->intensity = 2.2f;
  light->color = {1.f, 0.85f, 0.6f, 1};
  Picture lit = Draw(world());
  Keep("corridor-lit.png");

  engine::Color bg = engine::RenderSettings{}.fogColor;
  int shown = lit.CountDifferent(0, 0, lit.width, lit.height, bg, 4);
  EXPECT_GT(shown, lit.width * lit.height / 2) << "most pixels show the level, not the background";
  EXPECT_LT(CommonestShare(lit), 0.5) << "and not in one flat colour: walls and floor are told apart";
  EXPECT_GT(lit.Brightness(lit.width / 4, lit.height / 4, lit.width / 2, lit.height / 2),
            dark.Brightness(lit.width / 4, lit.height / 4, lit.width / 2, lit.height / 2) + 25);
  EXPECT_GT(dark.CountDifferent(0, 0, dark.width, dark.height, bg, 2), dark.width * dark.height / 8)
      << "in the dark the ambient floor still outlines the corridor";
}

}  // namespace
}  // namespace rendertest
