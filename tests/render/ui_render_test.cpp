// The interface drawn from its components: colours, control states, text, clipping.
#include <gtest/gtest.h>

#include "apps/lanterns/desktop/ad_screen.h"
#include "engine/core/transform.h"
#include "engine/render/look.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/service_settings.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/render/render_fixture.h"
#include "tests/support/harness.h"

namespace rendertest {
namespace {

// Joins the hidden window of the base fixture to a harness world of its own. A test builds its
// widgets under `canvas`, calls Step() where layout, input or ads must advance, then draws and
// counts pixels against `background`. Rectangles and pixels both count from the bottom-left at one
// unit per pixel, so the numbers given to a widget are the ones checked in the picture.
class UiRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so without this check the rest
    // would still run with no presenter.
    if (IsSkipped()) return;
    // The input has to share the window's size, or a touch would not land on the widget drawn at
    // that pixel.
    h.world().input().SetScreenSize(kWidth, kHeight);
    canvas = uitest::MakeCanvas(h.world());
    h.Step();
  }
  engine::Text* Caption(const std::string& text, float x, float y, float w, float hgt) {
    engine::GameObject* go = uitest::MakeRect(h.world(), "Caption", canvas, x, y, w, hgt);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = 32;
    return t;
  }
  static std::array<int, 3> Rgb(const Picture& p, int x, int y) {
    const std::uint8_t* px = p.At(x, y);
    return {px[0], px[1], px[2]};
  }

  lanterns::test::Harness h;
  engine::GameObject* canvas = nullptr;
  // What an empty frame shows: the default fog colour. A widget drawn within 12 of it in every
  // channel would count as not drawn.
  const engine::Color background = engine::RenderSettings{}.fogColor;
};

TEST_F(UiRenderTest, AButtonShowsItsColourAndDarkensWhilePressed) {
  engine::GameObject* go = uitest::MakeImage(h.world(), "Play", canvas, 100, 100, 200, 80);
  go->GetComponent<engine::Image>()->color = {0.2f, 0.6f, 1.f, 1};
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  h.Step();
  Picture normal = Draw(h.world());
  // (200, 140) is the button's centre, and the channels are the colour times 255: 0.2 gives 51,
  // 0.6 gives 153, 1 gives 255.
  EXPECT_NEAR(Rgb(normal, 200, 140)[0], 51, 2);
  EXPECT_NEAR(Rgb(normal, 200, 140)[1], 153, 2);
  EXPECT_NEAR(Rgb(normal, 200, 140)[2], 255, 2);

  // The finger stays down across the Draw, so the picture catches the pressed tint; the click is
  // counted only after the release and another Step.
  h.world().input().TouchDown(0, {200, 140});
  h.Step();
  ASSERT_TRUE(button->isPressed());
  Picture pressed = Draw(h.world());
  EXPECT_LT(Rgb(pressed, 200, 140)[2], Rgb(normal, 200, 140)[2] - 40);

  h.world().input().TouchUp(0);
  h.Step();
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Picture disabled = Draw(h.world());
  EXPECT_NE(Rgb(disabled, 200, 140), Rgb(normal, 200, 140));
  EXPECT_NE(Rgb(disabled, 200, 140), Rgb(pressed, 200, 140));
}

TEST_F(UiRenderTest, TheBannerRunsAlongTheTopAndAFullScreenAdCoversEverything) {
  auto& settings = platform::cloud::ServiceSettings::Of(h.world()).ads;
  // With no loading time, the single Step below is enough for both ad units to be ready.
  settings.loadSeconds = 0;
  settings.closeWhenWatched = false;
  auto& ads = platform::ads::AdNetwork::Of(h.world());
  ads.Init("", {platform::ads::AdUnit::Banner, platform::ads::AdUnit::RewardedVideo});
  ads.LoadBanner(platform::ads::BannerSize::Adaptive, platform::ads::BannerPosition::Top);
  h.Step();
  ASSERT_EQ(ads.bannerState(), platform::ads::BannerState::Shown);
  Picture banner = Draw(h.world());
  // The strip is rows 310 to 359, and 25600 of its 32000 pixels must differ. The next check stops
  // at row 300, leaving ten rows for the banner's exact height.
  EXPECT_GT(banner.CountDifferent(0, kHeight - 50, kWidth, 50, background), kWidth * 40) << "the strip at the top";
  EXPECT_EQ(banner.CountDifferent(0, 0, kWidth, kHeight - 60, background), 0) << "and nothing below it";

  ASSERT_TRUE(ads.IsRewardedVideoAvailable());
  ads.ShowRewardedVideo();
  Picture card = Draw(h.world());
  EXPECT_EQ(card.CountDifferent(0, 0, kWidth, kHeight, background), kWidth * kHeight) << "the card hides the game";
  engine::Rect close = lanterns::AdCloseButtonRect(kWidth, kHeight);
  // Starting 2 pixels in keeps the 6 x 6 sample inside the button even after its corner is
  // truncated to whole pixels.
  EXPECT_LT(card.Brightness(static_cast<int>(close.x) + 2, static_cast<int>(close.y) + 2, 6, 6), 60)
      << "the close button is dark on the light card";
  ads.CloseAd();
  // Only the area under the banner is compared, since closing the video does not take the banner
  // down.
  EXPECT_EQ(Draw(h.world()).CountDifferent(0, 0, kWidth, kHeight - 60, background), 0);
}

TEST_F(UiRenderTest, ACyrillicCaptionDrawsItsOwnGlyphs) {
  if (!presenter->fontError().empty()) GTEST_SKIP() << presenter->fontError();
  engine::Text* caption = Caption("Привет, мир", 50, 200, 400, 60);
  Picture cyrillic = Draw(h.world());
  int inside = cyrillic.CountDifferent(50, 200, 400, 60, background);
  EXPECT_GT(inside, 300) << "glyphs inside the caption's rectangle";
  EXPECT_EQ(cyrillic.CountDifferent(0, 0, kWidth, 190, background), 0) << "and nothing outside it";

  // A font without these letters would draw its stand-in for each: the picture must differ.
  caption->text = "??????, ???";
  Picture standIns = Draw(h.world());
  EXPECT_NE(cyrillic.rgba, standIns.rgba);
}

TEST_F(UiRenderTest, RichTextColoursItsRun) {
  if (!presenter->fontError().empty()) GTEST_SKIP() << presenter->fontError();
  Caption("<color=#ff0000>ЖЖЖ</color>", 50, 200, 200, 60);
  Picture p = Draw(h.world());
  int red = 0;
  for (int y = 200; y < 260; ++y)
    for (int x = 50; x < 250; ++x) {
      const std::uint8_t* px = p.At(x, y);
      // The strict limits count only nearly pure red, leaving out edge pixels blended with the
      // background.
      if (px[0] > 150 && px[1] < 60 && px[2] < 60) ++red;
    }
  EXPECT_GT(red, 100);
}

TEST_F(UiRenderTest, AScrollViewClipsItsContent) {
  engine::GameObject* view = uitest::MakeRect(h.world(), "View", canvas, 300, 50, 100, 100);
  view->AddComponent<engine::ScrollRect>();
  // The row is placed relative to the view, so it covers x 250 to 450 and y 100 to 300 on screen.
  // The view covers x 300 to 400 and y 50 to 150, so only its upper half, 100 x 50 pixels, may
  // show the row.
  engine::GameObject* item = uitest::MakeImage(h.world(), "Row", view, -50, 50, 200, 200);
  item->GetComponent<engine::Image>()->color = {1, 1, 0, 1};
  h.Step();
  Picture p = Draw(h.world());
  EXPECT_GT(p.CountDifferent(300, 100, 100, 50, background), 100 * 50 - 5) << "the view's upper half shows the row";
  EXPECT_EQ(p.CountDifferent(300, 50, 100, 50, background), 0) << "its lower half is below the row";
  EXPECT_EQ(p.CountDifferent(250, 100, 50, 150, background), 0) << "left of the view";
  EXPECT_EQ(p.CountDifferent(300, 150, 100, 100, background), 0) << "above the view";
}

TEST_F(UiRenderTest, AFilledImageShowsItsFillAmount) {
  engine::GameObject* go = uitest::MakeImage(h.world(), "Bar", canvas, 100, 100, 200, 20);
  auto* image = go->GetComponent<engine::Image>();
  image->type = engine::ImageType::Filled;
  // A quarter of 200 is 50, so the bar ends at x = 150. The empty part is checked from 155 to
  // allow for a soft edge.
  image->set_fillAmount(0.25f);
  Picture p = Draw(h.world());
  EXPECT_GT(p.CountDifferent(100, 100, 50, 20, background), 50 * 20 - 25);
  EXPECT_EQ(p.CountDifferent(155, 100, 145, 20, background), 0);
}

TEST_F(UiRenderTest, ATallBarTurnedAQuarterDrawsWideAndFlat) {
  engine::GameObject* go = uitest::MakeImage(h.world(), "Bar", canvas, 0, 0, 20, 200);
  auto* rt = go->GetComponent<engine::RectTransform>();
  // The bar turns about its pivot, so a centred one keeps its middle at (320, 180). Upright it
  // spans y 80 to 280; turned, x 220 to 420.
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {320, 180};
  go->GetComponent<engine::Image>()->color = {1, 1, 1, 1};
  // Each probe is a 20 x 20 box, as wide as the bar is thick, so one lying fully on the bar counts
  // 400.
  auto marks = [&](const Picture& p, int x, int y) { return p.CountDifferent(x - 10, y - 10, 20, 20, background); };
  Picture tall = Draw(h.world());
  EXPECT_EQ(marks(tall, 320, 260) + marks(tall, 320, 100), 2 * 400) << "above and below the centre";
  EXPECT_EQ(marks(tall, 240, 180) + marks(tall, 400, 180), 0);

  go->transform()->set_localEulerAngles({0, 0, 90});
  Picture flat = Draw(h.world());
  EXPECT_EQ(marks(flat, 240, 180) + marks(flat, 400, 180), 2 * 400) << "left and right of the centre";
  EXPECT_EQ(marks(flat, 320, 260) + marks(flat, 320, 100), 0);
  EXPECT_EQ(flat.CountDifferent(0, 0, kWidth, kHeight, background), 200 * 20) << "the same bar, only turned";
}

}  // namespace
}  // namespace rendertest
