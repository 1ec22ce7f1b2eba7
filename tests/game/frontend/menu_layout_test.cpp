// The menu scene of the game's own content, walked through the pointer as a player does: on
// the main screen and on every screen it opens, each control the player can see takes a press
// at its centre itself, so nothing of another panel or of the lobby's buttons lies over it or
// stays pressable behind it; and both play buttons lead to the lobby.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/meta/menu_scene.h"

namespace {

using metatest::MenuScene;

// The menu's top-level screens; every control of the menu lives under one of them.
const std::vector<std::string> kRoots = {"Canvas", "LobbyButtons", "InventoryCanvas", "MetaCanvas", "LanguageCanvas"};
// What the main screen shows beside the main panel, and must hide while a sub-panel is open.
const std::vector<std::string> kMainScreenControls = {
    "LobbyButtons/MultiplayerButton", "LobbyButtons/SoloButton",   "LobbyButtons/EuropeButton",
    "LobbyButtons/RussiaButton",      "LobbyButtons/USAButton",    "LobbyButtons/ASIAButton",
    "LobbyButtons/NicknameField",     "Canvas/MainMenu/PlayButton", "InventoryCanvas/Inventory"};

bool Under(const engine::GameObject* go, const engine::GameObject* ancestor) {
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t == ancestor->transform()) return true;
  return false;
}

std::string PathOf(const engine::GameObject* go) {
  std::string path;
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
  return go ? path : "nothing";
}

// Every control a player can see and press now: active, on a shown canvas, not faded out.
std::vector<engine::Selectable*> VisibleControls(MenuScene& s) {
  std::vector<engine::Selectable*> out;
  for (const std::string& root : kRoots) {
    engine::GameObject* go = s.w.Find(root);
    if (!go) continue;
    for (engine::Selectable* c : go->GetComponentsInChildren<engine::Selectable>()) {
      const engine::GameObject& o = *c->gameObject();
      if (engine::Canvas::Visible(o) && engine::CanvasGroup::AllowsRaycasts(o) &&
          engine::CanvasGroup::EffectiveAlpha(o) > 0.f)
        out.push_back(c);
    }
  }
  return out;
}

engine::PointerRouter& Router(MenuScene& s) { return engine::PointerRouter::Ensure(s.w); }

// Checks that every visible control belongs to one of `screens` and that a press at its centre
// hits it (or a child of it).
void ExpectOnlyScreensPressable(MenuScene& s, const std::vector<std::string>& screens, const std::string& what) {
  std::vector<engine::GameObject*> roots;
  for (const std::string& p : screens) roots.push_back(s.At(p));
  const std::vector<engine::Selectable*> controls = VisibleControls(s);
  EXPECT_FALSE(controls.empty()) << what;
  for (engine::Selectable* c : controls) {
    engine::GameObject* go = c->gameObject();
    bool own = false;
    for (engine::GameObject* r : roots) own = own || (r && Under(go, r));
    EXPECT_TRUE(own) << what << ": " << PathOf(go) << " is visible and pressable";
    engine::GameObject* hit = Router(s).Raycast(c->screenRect().center());
    EXPECT_TRUE(Under(hit, go)) << what << ": a press on " << PathOf(go) << " hits " << PathOf(hit);
  }
}

// A tap through the pointer at the centre of the element at `path`.
void Tap(MenuScene& s, const std::string& path) {
  engine::GameObject* go = s.At(path);
  ASSERT_NE(go, nullptr);
  auto* rt = go->GetComponent<engine::RectTransform>();
  ASSERT_NE(rt, nullptr) << path;
  const engine::Vector2 at = rt->screenRect().center();
  ASSERT_TRUE(Under(Router(s).Raycast(at), go)) << path << " is covered by " << PathOf(Router(s).Raycast(at));
  s.w.input().TouchDown(0, at);
  s.Step();
  s.w.input().TouchUp(0);
  s.Step();
  s.Step();  // the pointer sees what the click changed from the next frame on
}

TEST(MenuLayout, EachScreenAloneTakesThePointerWhileItIsOpen) {
  MenuScene s;
  s.w.prefs().SetString("Language", "Eng");
  s.w.prefs().SetInt("IsNewPlayer", 1);  // a returning player: no first-run window
  s.w.prefs().SetInt("ChooseLanguage", 1);
  s.w.prefs().SetInt("SlotItemID0", 1);   // a pistol in the first slot
  s.w.prefs().SetInt("SlotAmount0", 1);
  s.Load();
  const std::vector<std::string> main = {"Canvas/MainMenu", "Canvas/Stats", "LobbyButtons", "InventoryCanvas"};
  ExpectOnlyScreensPressable(s, main, "main screen");
  // A slot selected in the inventory shows its drop button; it too must be clear of the rest.
  Tap(s, "InventoryCanvas/Inventory/Slots/Slot0");
  ASSERT_NE(s.w.Find("InventoryCanvas/Inventory/DropButton"), nullptr);
  ExpectOnlyScreensPressable(s, main, "main screen with the inventory");

  for (const metatest::MenuScreen& sc : metatest::kMenuScreens) {
    Tap(s, sc.button);
    ASSERT_NE(s.w.Find(sc.panel), nullptr) << sc.panel;
    for (const std::string& c : kMainScreenControls) EXPECT_EQ(s.w.Find(c), nullptr) << c << " over " << sc.panel;
    ExpectOnlyScreensPressable(s, {sc.panel}, sc.panel);
    Tap(s, sc.back);
    for (const std::string& c : kMainScreenControls) EXPECT_NE(s.w.Find(c), nullptr) << c << " after " << sc.panel;
    ExpectOnlyScreensPressable(s, main, std::string("main screen after ") + sc.panel);
  }
}

TEST(MenuLayout, TheFirstRunWindowCoversTheWholeMainScreen) {
  MenuScene s;
  s.w.prefs().SetInt("IsNewPlayer", 1);
  s.Load();
  s.Seconds(1.2f);  // the window opens a second after the menu starts
  engine::GameObject* window = s.At("LanguageCanvas/LanguageWindow");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(engine::CanvasGroup::AllowsRaycasts(*window));
  engine::GameObject* canvas = s.At("LanguageCanvas");
  for (const char* path : {"LobbyButtons/MultiplayerButton", "LobbyButtons/SoloButton", "Canvas/MainMenu/PlayButton",
                           "Canvas/MainMenu/SkinsButton"}) {
    engine::GameObject* hit = Router(s).Raycast(s.At(path)->GetComponent<engine::RectTransform>()->screenRect().center());
    EXPECT_TRUE(Under(hit, canvas)) << "a press on " << path << " under the window hits " << PathOf(hit);
  }
  // Its own buttons take presses.
  for (engine::Selectable* c : canvas->GetComponentsInChildren<engine::Selectable>()) {
    engine::GameObject* hit = Router(s).Raycast(c->screenRect().center());
    EXPECT_TRUE(Under(hit, c->gameObject())) << "a press on " << PathOf(c->gameObject()) << " hits " << PathOf(hit);
  }
}

TEST(MenuLayout, PlayAndMultiplayerBothLeadToTheLobby) {
  for (const char* button : {"Canvas/MainMenu/PlayButton", "LobbyButtons/MultiplayerButton"}) {
    MenuScene s;
    s.w.prefs().SetInt("IsNewPlayer", 1);
    s.w.prefs().SetInt("ChooseLanguage", 1);  // no first-run window over the menu
    s.Load();
    Tap(s, button);
    s.Seconds(1.2f);
    EXPECT_EQ(s.w.activeScene().buildIndex, 1) << button;
  }
}

}  // namespace
