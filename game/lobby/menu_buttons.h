#pragma once
// Buttons of the multiplayer screens: into the lobby, out to the disconnected screen, and a
// button that opens a scene by name (the phone's back key quits from any screen with one).
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class MultiplayerMenu : public engine::Component {
 public:
  /// Loads the lobby (scene 1).
  void Open();
  /// Notes "ExitSplashScreen", drops the room manager and loads scene 4.
  void DisconnectPlayer();
  static void Register(engine::TypeBuilder<MultiplayerMenu>& t);
};

class MenuButton : public engine::Component {
 public:
  /// The scene the button opens (content).
  std::string SceneName;

  void ButtonClick();
  /// The escape (back) key held: quit.
  void Update() override;
  static void Register(engine::TypeBuilder<MenuButton>& t);
};

}  // namespace game
