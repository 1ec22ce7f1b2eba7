/*
 * Switches between the settings panel and the menu with its stats by activating and deactivating
 * their objects. The two buttons mirror each other and remember nothing between presses.
 */
#include "game/frontend/settings_buttons.h"

#include "engine/core/game_object.h"
#include "engine/media/animator.h"

namespace game {

namespace {
// A handle that resolves to null is skipped, so one panel left unset does not stop the others from
// switching.
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

void SettingsOpenButton::Close() {
  Show(settings, true);
  Show(menu, false);
  Show(stats, false);
}

void SettingsOpenButton::Register(engine::TypeBuilder<SettingsOpenButton>& t) {
  t.field<&SettingsOpenButton::menu>("menu").field<&SettingsOpenButton::stats>("stats").field<&SettingsOpenButton::settings>("settings").method<&SettingsOpenButton::Close>("Close");
}

void SettingsBackButton::Close() {
  Show(settings1, false);
  Show(menu1, true);
  Show(stats1, true);
}

void SettingsBackButton::Register(engine::TypeBuilder<SettingsBackButton>& t) {
  t.field<&SettingsBackButton::menu1>("menu1")
      .field<&SettingsBackButton::settings1>("settings1")
      .field<&SettingsBackButton::stats1>("stats1")
      .field<&SettingsBackButton::anim>("anim")
      .method<&SettingsBackButton::Close>("Close");
}

}  // namespace game
