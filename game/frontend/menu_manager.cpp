/*
 * Records the most recently awakened manager of each world, which Instance hands out, and switches
 * the panels in its list by their open flags. Instance has nothing to give until a manager's Awake
 * has run.
 */
#include "game/frontend/menu_manager.h"

#include "engine/core/world.h"

namespace game {

MenuManager* MenuManager::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

void MenuManager::Awake() { world().Shared<Statics>().Instance = this; }

void MenuManager::OpenMenu(std::string name) {
  for (auto& h : menus) {
    Menu* m = h.get();
    if (!m) continue;
    if (m->menuName == name) m->Open();
    else if (m->open) m->Close();
  }
}

void MenuManager::OpenMenu(Menu& menu) {
  // Closing comes first because `menu` may itself be in the list and open; the reverse order would
  // hide it again.
  for (auto& h : menus)
    if (Menu* m = h.get(); m && m->open) m->Close();
  menu.Open();
}

void MenuManager::CloseMenu(Menu& menu) { menu.Close(); }

void MenuManager::CloseMenuObject(engine::GameObject* menuObject) {
  if (!menuObject) return;
  if (Menu* m = menuObject->GetComponent<Menu>()) CloseMenu(*m);
}

void MenuManager::Register(engine::TypeBuilder<MenuManager>& t) {
  t.field<&MenuManager::menus>("menus", engine::kRequiredRef)
      .method<static_cast<void (MenuManager::*)(std::string)>(&MenuManager::OpenMenu)>("OpenMenu")
      .method<&MenuManager::CloseMenuObject>("CloseMenu");
}

}  // namespace game
