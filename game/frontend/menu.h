#pragma once
// A menu panel the lobby switches by name: its object is shown while it is open.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class Menu : public engine::Component {
 public:
  /// The panel's name ("loading", "findroom", "room", ...).
  std::string menuName;
  bool open = false;

  /// Sets `open` and shows the panel's object.
  void Open();
  /// Clears `open` and hides the panel's object.
  void Close();

  static void Register(engine::TypeBuilder<Menu>& t);
};

}  // namespace game
