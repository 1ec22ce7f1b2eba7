// The interface keeps its things apart on the game's own screens: every text fits its box on one
// screen's worth of lines (none spills into the next row), no two texts are drawn over each other,
// no control lies over another, and the open bag covers none of the level's texts or controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/text_layout.h"
#include "engine/render/ui_frame.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

using engine::Rect;

bool Meets(const Rect& a, const Rect& b, float margin = 1.f) {
  return a.x + margin < b.x + b.width && b.x + margin < a.x + a.width && a.y + margin < b.y + b.height &&
         b.y + margin < a.y + a.height;
}
bool Holds(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

struct Placed {
  std::string object;
  Rect box;   // where it is laid out
  Rect ink;   // for a text: where its letters are
};

class LayoutRenderTest : public GameRenderTest {
 protected:
  void SetUp() override {
    GameRenderTest::SetUp();
    if (IsSkipped()) return;
    std::string error;
    if (!font.Load(engine::gl::FontAtlas::FindDefaultFont(), error)) GTEST_SKIP() << "no font: " << error;
  }

  /// The texts on screen now, with the box their letters take.
  std::vector<Placed> Texts() {
    std::vector<Placed> out;
    for (const engine::UiDrawItem& item : engine::BuildUiFrame(world()).items) {
      if (item.kind != engine::UiDrawItem::Kind::Text || item.turn.turned) continue;
      // A faded-out panel (the first-run language window once closed) shows nothing.
      if (std::all_of(item.runs.begin(), item.runs.end(), [](const auto& r) { return r.color.a <= 0.01f; })) continue;
      engine::gl::TextLayout l = engine::gl::LayOutText(font, item.runs, item.rect);
      if (l.glyphs.empty()) continue;
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const auto& g : l.glyphs) {
        x0 = std::min(x0, g.quad.x0), x1 = std::max(x1, g.quad.x1);
        y0 = std::min({y0, g.quad.y0, g.quad.y1}), y1 = std::max({y1, g.quad.y0, g.quad.y1});
      }
      out.push_back({item.object + " \"" + item.runs[0].text + "\"", item.rect, Rect{x0, y0, x1 - x0, y1 - y0}});
    }
    return out;
  }

  /// The controls drawn now that a press can reach (the look panel, drawn as nothing, aside).
  std::vector<Placed> Controls() {
    engine::UiFrame ui = engine::BuildUiFrame(world());
    std::vector<Placed> out;
    for (engine::Selectable* s : world().FindObjectsOfType<engine::Selectable>()) {
      if (!s->IsInteractable()) continue;
      Rect r = engine::RectTransform::RectOf(*s->gameObject());
      bool drawn = std::any_of(ui.items.begin(), ui.items.end(), [&](const engine::UiDrawItem& i) {
        return i.kind == engine::UiDrawItem::Kind::Quad && i.object == s->gameObject()->name() && i.rect == r &&
               i.color.a > 0.01f;
      });
      if (drawn) out.push_back({s->gameObject()->name(), r, r});
    }
    return out;
  }

  void ExpectApart(const std::string& screen) {
    std::vector<Placed> texts = Texts();
    EXPECT_FALSE(texts.empty()) << screen;
    for (const Placed& t : texts) {
      // A letter's tail may dip a little under its box; a whole line outside it is a wrap gone wrong.
      Rect allowed{t.box.x - 2, t.box.y - 8, t.box.width + 4, t.box.height + 16};
      EXPECT_TRUE(Holds(allowed, t.ink)) << screen << ": " << t.object << " spills out of its box";
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        // A caption and the icon of the same slot share their box by design.
        if (Holds(texts[i].box, texts[j].box) || Holds(texts[j].box, texts[i].box)) continue;
        EXPECT_FALSE(Meets(texts[i].ink, texts[j].ink))
            << screen << ": " << texts[i].object << " is drawn over " << texts[j].object;
      }
    std::vector<Placed> controls = Controls();
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (Holds(controls[i].box, controls[j].box) || Holds(controls[j].box, controls[i].box)) continue;
        EXPECT_FALSE(Meets(controls[i].box, controls[j].box, 2.f))
            << screen << ": " << controls[i].object << " lies over " << controls[j].object;
      }
  }

  engine::gl::FontAtlas font;
};

TEST_F(LayoutRenderTest, TheSettingsPanelInEveryLanguageTheLevelAndTheOpenBagKeepTheirThingsApart) {
  Run("pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\nscene Menu\nframes 5\n"
      "click Canvas/MainMenu/SettingsButton\nframes 3\n");
  for (const char* code : {"Ru", "Eng", "Por", "Ukr"}) {
    Run(std::string("click Canvas/SettingsPanel/") + code + "Button\nframes 3\n");
    ExpectApart(std::string("settings ") + code);
  }
  Run("pref set SlotItemID0 int 6\npref set SlotAmount0 int 1\nsolo\nseconds 1\n");
  ExpectApart("level");
  Run("click BagButton\nframes 3\n");
  ExpectApart("open bag");
  Rect bag = engine::RectTransform::RectOf(*world().Find("InventoryCanvas/Inventory"));
  for (const char* hud : {"PagesText", "HealthBar", "BagButton", "FixedJoystick", "QuickSlot0", "RunButton"}) {
    engine::GameObject* go = world().Find(hud);
    ASSERT_NE(go, nullptr) << hud;
    EXPECT_FALSE(Meets(bag, engine::RectTransform::RectOf(*go))) << "the open bag covers " << hud;
  }
}

}  // namespace
}  // namespace rendertest
