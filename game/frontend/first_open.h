#pragma once
// The first-start check: a player who never entered a level goes straight to the lobby.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

class FirstOpen : public engine::Component {
 public:
  /// The lobby and its multiplayer launcher; set in content, not used by the check.
  engine::Handle<engine::GameObject> Launcher;
  engine::Handle<engine::GameObject> launchMP;

  /// Loads scene 1 at once when "IsNewPlayer" is absent. Run when the language window closes.
  void Check();

  static void Register(engine::TypeBuilder<FirstOpen>& t);
};

}  // namespace game
