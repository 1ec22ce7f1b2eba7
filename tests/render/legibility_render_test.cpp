// The interface is legible on the game's own screens, measured on the drawn frame: every text
// stands out from what is drawn behind it (a contrast of at least 4.5 : 1), and every control of
// the level and every item in the bag draws its icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

/// Relative luminance of an sRGB pixel (0..1).
double Luminance(const std::uint8_t* px) {
  auto lin = [](std::uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(px[0]) + 0.7152 * lin(px[1]) + 0.0722 * lin(px[2]);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

/// What one item of the interface draws: the pixels of its rectangle that change when it is
/// drawn, the luminance of the strongest of them and of what was there before (the median).
struct Ink {
  int pixels = 0;
  double ink = 0, behind = 0;
};

class LegibilityRenderTest : public GameRenderTest {
 protected:
  Picture Render(const engine::UiFrame& ui) {
    auto& r = presenter->renderer();
    r.Render(engine::BuildSceneFrame(world(), width, height), {}, ui, width, height);
    Picture p;
    p.rgba = r.ReadPixels(p.width, p.height);
    return p;
  }

  /// The frame drawn up to and without item `k`, and with it.
  Ink InkOf(const engine::UiFrame& ui, std::size_t k) {
    engine::UiFrame before;
    before.items.assign(ui.items.begin(), ui.items.begin() + static_cast<std::ptrdiff_t>(k));
    Picture without = Render(before);
    before.items.push_back(ui.items[k]);
    Picture with = Render(before);
    const engine::Rect& r = ui.items[k].rect;
    int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    int x1 = std::min(width, static_cast<int>(r.x + r.width)), y1 = std::min(height, static_cast<int>(r.y + r.height));
    Ink ink;
    double strongest = -1;
    std::vector<double> behind;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t *a = without.At(x, y), *b = with.At(x, y);
        int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        if (change < 24) continue;
        ++ink.pixels;
        behind.push_back(Luminance(a));
        if (change > strongest) {
          strongest = change;
          ink.ink = Luminance(b);
        }
      }
    if (!behind.empty()) {
      std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2), behind.end());
      ink.behind = behind[behind.size() / 2];
    }
    return ink;
  }

  /// Every visible text on the screen now has a contrast of at least 4.5 : 1 against what is
  /// drawn behind it; returns how many texts were measured.
  int ExpectLegibleTexts(const std::string& screen) {
    engine::UiFrame ui = engine::BuildUiFrame(world());
    int measured = 0;
    for (std::size_t k = 0; k < ui.items.size(); ++k) {
      const engine::UiDrawItem& item = ui.items[k];
      if (item.kind != engine::UiDrawItem::Kind::Text || item.turn.turned) continue;
      bool icon = !item.runs.empty() && static_cast<unsigned char>(item.runs[0].text[0]) == 0xEF;
      if (icon || std::all_of(item.runs.begin(), item.runs.end(), [](const auto& r) { return r.text.empty(); })) continue;
      Ink ink = InkOf(ui, k);
      if (ink.pixels == 0) continue;  // faded out or off screen: nothing to read
      ++measured;
      EXPECT_GE(Contrast(ink.ink, ink.behind), 4.5)
          << screen << ": \"" << item.runs[0].text << "\" on " << item.object << " (text " << ink.ink << ", behind "
          << ink.behind << ")";
    }
    return measured;
  }
};

TEST_F(LegibilityRenderTest, EveryTextStandsOutOnTheStartMenuSettingsAndLevelScreens) {
  if (!presenter->fontError().empty()) GTEST_SKIP() << presenter->fontError();
  struct Screen {
    const char* name;
    const char* script;
  };
  for (Screen s : {Screen{"start", "frames 2\n"}, Screen{"menu", "scene Menu\nframes 5\n"},
                   Screen{"settings", "click Canvas/MainMenu/SettingsButton\nframes 5\n"},
                   Screen{"level", "solo\nseconds 1\n"}}) {
    Run(s.script);
    EXPECT_GT(ExpectLegibleTexts(s.name), 0) << s.name << " shows some text";
  }
}

TEST_F(LegibilityRenderTest, EveryControlOfTheLevelAndEveryItemInTheBagDrawsItsIcon) {
  if (!presenter->fontError().empty()) GTEST_SKIP() << presenter->fontError();
  // The bag's twelve slots hold items 1 to 12 (the thirteenth, the brown key, is the gray
  // key's glyph in another colour).
  std::string prefs;
  for (int id = 1; id <= 12; ++id)
    prefs += "pref set SlotItemID" + std::to_string(id - 1) + " int " + std::to_string(id) + "\npref set SlotAmount" +
             std::to_string(id - 1) + " int 1\n";
  Run(prefs + "solo\nseconds 1\n");
  auto drawsIcon = [&](const std::string& object) {
    engine::UiFrame ui = engine::BuildUiFrame(world());
    for (std::size_t k = 0; k < ui.items.size(); ++k) {
      const engine::UiDrawItem& item = ui.items[k];
      if (item.object != object || item.kind != engine::UiDrawItem::Kind::Text || item.runs.empty()) continue;
      if (static_cast<unsigned char>(item.runs[0].text[0]) != 0xEF) continue;  // U+F000.. : an icon
      return InkOf(ui, k).pixels;
    }
    return 0;
  };
  for (const char* control : {"Handle", "RunButton", "CrawlButton", "JumpButton", "BagButton", "PauseButton",
                              "HelpButton", "chat1", "voiceButton"})
    EXPECT_GT(drawsIcon(control), 150) << control;
  Run("click BagButton\nframes 3\n");
  // An item's icon is drawn on its slot's "Icon" child, with its name under it.
  engine::UiFrame ui = engine::BuildUiFrame(world());
  int icons = 0, names = 0;
  for (std::size_t k = 0; k < ui.items.size(); ++k) {
    const engine::UiDrawItem& item = ui.items[k];
    if (item.object != "Icon" || item.kind != engine::UiDrawItem::Kind::Text || item.runs.empty()) continue;
    bool glyph = static_cast<unsigned char>(item.runs[0].text[0]) == 0xEF;
    (glyph ? icons : names) += InkOf(ui, k).pixels > 30;
  }
  EXPECT_EQ(icons, 12) << "every filled slot shows its item's icon";
  EXPECT_EQ(names, 12) << "and its name";
}

}  // namespace
}  // namespace rendertest
