/*
 * Moves between scenes on button presses, and quits the application on the escape key.
 */
#include "game/lobby/menu_buttons.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/common/preference_keys.h"
#include "game/rooms/room_manager.h"

namespace game {

void MultiplayerMenu::Open() { world().LoadScene(1); }

void MultiplayerMenu::DisconnectPlayer() {
  engine::World& w = world();
  prefs::ExitSplashScreen.Set(w.prefs(), 1);
  // Instance() may find no room manager, in which case only the flag and the scene change remain.
  if (RoomManager* m = RoomManager::Instance(w)) w.Destroy(m->gameObject());
  w.LoadScene(4);
}

void MultiplayerMenu::Register(engine::TypeBuilder<MultiplayerMenu>& t) {
  t.method<&MultiplayerMenu::Open>("Open").method<&MultiplayerMenu::DisconnectPlayer>("DisconnectPlayer");
}

void MenuButton::ButtonClick() { world().LoadScene(SceneName); }

void MenuButton::Update() {
  // GetKey() is true for as long as the key is down, so a press begun earlier also counts.
  if (world().input().GetKey(engine::KeyCode::Escape)) world().Quit();
}

void MenuButton::Register(engine::TypeBuilder<MenuButton>& t) {
  t.field<&MenuButton::SceneName>("SceneName", engine::kRequiredRef).method<&MenuButton::ButtonClick>("ButtonClick");
}

}  // namespace game
