/*
 * Changes a panel's open flag and its object's active state together.
 */
#include "game/frontend/menu.h"

#include "engine/core/game_object.h"

namespace game {

void Menu::Open() {
  // MenuManager reads this flag to find the panels to close, so it must follow the object's
  // visibility.
  open = true;
  gameObject()->SetActive(true);
}

void Menu::Close() {
  open = false;
  gameObject()->SetActive(false);
}

void Menu::Register(engine::TypeBuilder<Menu>& t) {
  t.field<&Menu::menuName>("menuName")
      .field<&Menu::open>("open")
      .method<&Menu::Open>("Open")
      .method<&Menu::Close>("Close");
}

}  // namespace game
