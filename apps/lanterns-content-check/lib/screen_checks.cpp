#include "apps/lanterns-content-check/lib/screen_checks.h"

#include <functional>
#include <sstream>

#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/reach.h"
#include "game/frontend/menu.h"
#include "game/frontend/menu_manager.h"
#include "net/room_client.h"

namespace lanterns::check {

const std::vector<SkippedScene>& SkippedScenes() {
  static const std::vector<SkippedScene> kSkipped = {
      {"Bundles", "it downloads a content bundle as it starts; its screen is a caption"},
  };
  return kSkipped;
}

bool HasCyrillic(const std::string& text) {
  // Cyrillic letters are two bytes in UTF-8: 0xD0 or 0xD1, then a continuation byte.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]), c = static_cast<unsigned char>(text[i + 1]);
    if ((b == 0xD0 || b == 0xD1) && (c & 0xC0) == 0x80) return true;
  }
  return false;
}

namespace {

// A language button names its language in that language, whatever language is chosen.
const char* const kLanguageNames[] = {"Русский", "Українська"};

bool IsLanguageName(const std::string& text) {
  for (const char* name : kLanguageNames)
    if (text == name) return true;
  return false;
}

constexpr int kLevelScene = 2;

bool Skipped(const std::string& scene) {
  for (const SkippedScene& s : SkippedScenes())
    if (scene == s.name) return true;
  return false;
}

/// Runs `look` on every screen of every scene, for a returning player in `language`: the scene
/// as it starts, then with each of its menu panels open in turn. `look` gets the world and the
/// screen's name ("Menu", "Menu/skins").
void ForEachScreen(std::shared_ptr<const engine::ContentLibrary> content, const std::string& language,
                   const std::function<void(engine::World&, const std::string&)>& look) {
  for (const engine::SceneEntry* scene : content->AllScenes()) {
    if (Skipped(scene->name)) continue;
    std::ostringstream out, err;
    SessionOptions o;
    o.memoryPrefs = true;
    Session session(o, content, out, err);
    engine::World& w = session.world(1);
    // A returning player: no first-run window, no quick play starting by itself.
    w.prefs().SetInt("IsNewPlayer", 1);
    w.prefs().SetInt("ChooseLanguage", 1);
    w.prefs().SetString("Language", language);
    // The level is played in a room: a solo one, as the menu's solo button makes.
    if (scene->buildIndex == kLevelScene) {
      auto& rc = net::RoomSession::Of(w);
      rc.SetOfflineMode(true);
      rc.CreateRoom("test", {});
      session.Step();
    }
    w.LoadScene(scene->buildIndex);
    for (int f = 0; f < 3; ++f) session.Step();
    if (w.activeScene().buildIndex != scene->buildIndex) continue;  // it moved on by itself
    look(w, scene->name);
    game::MenuManager* manager = game::MenuManager::Instance(w);
    if (!manager) continue;
    std::vector<std::string> panels;
    for (const auto& m : manager->menus)
      if (m && (panels.empty() || panels.back() != m->menuName)) panels.push_back(m->menuName);
    for (const std::string& panel : panels) {
      if (!(manager = game::MenuManager::Instance(w))) break;
      manager->OpenMenu(panel);
      for (int f = 0; f < 2; ++f) session.Step();
      look(w, scene->name + "/" + panel);
    }
  }
}

}  // namespace

std::vector<std::string> CheckReach(std::shared_ptr<const engine::ContentLibrary> content) {
  std::vector<std::string> errors;
  ForEachScreen(std::move(content), "Eng", [&](engine::World& w, const std::string& screen) {
    for (const engine::CoveredControl& c : engine::FindCoveredControls(w))
      errors.push_back("reach: " + screen + ": " + c.control + " takes no press at its centre: " +
                       (c.cover.empty() ? std::string("nothing does") : c.cover + " covers it"));
  });
  return errors;
}

std::vector<std::string> CheckLanguage(std::shared_ptr<const engine::ContentLibrary> content) {
  std::vector<std::string> errors;
  for (const char* language : {"Eng", "Por"})
    ForEachScreen(content, language, [&](engine::World& w, const std::string& screen) {
      for (engine::Text* t : w.FindObjectsOfType<engine::Text>()) {
        const engine::GameObject& go = *t->gameObject();
        // A panel faded out now fades in later (a message, the chat): its texts count too.
        if (!t->isActiveAndEnabled() || !engine::Canvas::Visible(go)) continue;
        if (HasCyrillic(t->text) && !IsLanguageName(t->text))
          errors.push_back(std::string("language: ") + screen + " in " + language + ": " + engine::PathOf(go) +
                           " shows \"" + t->text + "\"");
      }
    });
  return errors;
}

}  // namespace lanterns::check
