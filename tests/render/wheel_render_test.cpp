// The menu's fortune wheel from the game's own content: as the disc turns, its captions turn
// round the disc's centre with it, each running along its sector's radius.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/meta/fortune_wheel.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

using WheelRenderTest = GameRenderTest;

/// Pixels of `p` in the box around `centre` that differ from `bg`.
int Marks(const Picture& p, engine::Vector2 centre, float w, float h, engine::Color bg) {
  return p.CountDifferent(static_cast<int>(centre.x - w / 2), static_cast<int>(centre.y - h / 2), static_cast<int>(w),
                          static_cast<int>(h), bg);
}

TEST_F(WheelRenderTest, TurningTheWheelCarriesItsCaptionsRoundTheDisc) {
  if (!presenter->fontError().empty()) GTEST_SKIP() << presenter->fontError();
  // A returning player: no first-run window over the menu.
  Run("pref set ChooseLanguage int 1\nscene Menu\nclick Canvas/MainMenu/WheelButton\nframes 2\n");
  game::FortuneWheel* wheel = game::FortuneWheel::Instance(world());
  ASSERT_NE(wheel, nullptr);
  engine::GameObject* disc = wheel->gameObject();
  ASSERT_TRUE(disc->activeInHierarchy()) << "the wheel's screen is open";
  // One caption alone on the disc, so where its glyphs are says where it went.
  engine::GameObject* caption = nullptr;
  for (engine::Transform* t : disc->transform()->children()) {
    if (t->gameObject()->name() == "Sector0") caption = t->gameObject();
    else t->gameObject()->SetActive(false);
  }
  ASSERT_NE(caption, nullptr);
  engine::Vector2 centre = disc->GetComponent<engine::RectTransform>()->screenPivot();
  engine::Vector2 at = engine::RectTransform::RectOf(*caption).center();
  ASSERT_GT(at.y, centre.y + 100) << "the first sector's caption starts above the disc's centre";
  float r = at.y - centre.y;

  Picture still = Draw(world());
  const std::uint8_t* px = still.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
  engine::Color discColour{px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, 1};
  engine::Vector2 left{centre.x - r, centre.y};
  EXPECT_GT(Marks(still, at, 50, 120, discColour), 150) << "the caption's glyphs above the centre";
  EXPECT_EQ(Marks(still, left, 170, 50, discColour), 0);
  // Its glyphs run along the radius, up from the centre: none beside it, where a level caption would reach.
  EXPECT_EQ(Marks(still, {at.x - 50, at.y}, 24, 24, discColour), 0);
  EXPECT_EQ(Marks(still, {at.x + 50, at.y}, 24, 24, discColour), 0);

  disc->transform()->Rotate(engine::Vector3{0, 0, 90});
  Picture turned = Draw(world());
  EXPECT_EQ(Marks(turned, at, 50, 120, discColour), 0) << "the caption left the top";
  EXPECT_GT(Marks(turned, left, 170, 50, discColour), 150) << "and went a quarter round to the left";
  EXPECT_EQ(Marks(turned, {left.x, left.y - 50}, 24, 24, discColour), 0) << "still along the radius";
  EXPECT_EQ(Marks(turned, {left.x, left.y + 50}, 24, 24, discColour), 0);
}

}  // namespace
}  // namespace rendertest
