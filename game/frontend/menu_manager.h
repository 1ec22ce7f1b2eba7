#pragma once
// Switches the lobby's menu panels: one open at a time, chosen by name or directly.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/frontend/menu.h"

namespace engine {
class World;
}

namespace game {

class MenuManager : public engine::Component {
 public:
  /// The last manager created in this world.
  struct Statics {
    engine::Handle<MenuManager> Instance;
  };
  static MenuManager* Instance(engine::World& w);

  std::vector<engine::Handle<Menu>> menus;

  void Awake() override;
  /// Opens every menu named `name` and closes every other open menu; an unknown name closes all.
  void OpenMenu(std::string name);
  /// Closes every open menu, then opens `menu`.
  void OpenMenu(Menu& menu);
  void CloseMenu(Menu& menu);
  /// CloseMenu for the menu on `menuObject` (buttons bind objects, not components).
  void CloseMenuObject(engine::GameObject* menuObject);

  static void Register(engine::TypeBuilder<MenuManager>& t);
};

}  // namespace game
