#pragma once
// The level's pause panel and help overlay. Neither stops the game: they cover the screen, hide
// the touch controls and keep a tap from dropping a carried camera device or flashlight.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

/// What both menus do to the carried objects: untag the camera device and switch off the
/// flashlight's box collider while open, undo it when closed (only for what is carried).
class CarryGuard : public engine::Component {
 public:
  /// The camera device (tag "CanGrab" before the first frame) and the carried flashlight (tag
  /// "DropLight", looked up every physics step).
  engine::Handle<engine::GameObject> cam1, canLight;

  void Start() override;
  void FixedUpdate() override;

 protected:
  void GuardCarried(bool paused);
};

class paauseMenu : public CarryGuard {
 public:
  bool isPaused = false;
  /// The pause panel, the settings panel, the joystick's object and the touch interface.
  engine::Handle<engine::GameObject> pp, settings, joystick, GamePlayUI;

  void Update() override;
  void PauseOn();
  void _continue();
  /// Plays "Panel In" (and the panel's brush splash) on a settings panel.
  void _settings(engine::GameObject* settingPanel);
  /// Plays "Panel Out" (and the brush splash) on a settings panel and hides it.
  void _settingsnazad(engine::GameObject* settingPanel);
  void settingg();
  /// The leave button: interstitial, no room manager, "Menu", the host handed on, then the
  /// room left for good so the others see this player go.
  void OnLeftRoom();

  static void Register(engine::TypeBuilder<paauseMenu>& t);
};

/// (Scenes know it as "questionon".)
class HelpOverlay : public CarryGuard {
 public:
  bool isPaused = false;
  /// The overlay (with a canvas group), the settings, joystick and sensitivity panel, the
  /// open and close buttons, and the chat and voice buttons hidden while it shows.
  engine::Handle<engine::GameObject> pp, settings, joystick, panelSens, button1, button2;
  engine::Handle<engine::GameObject> chatButton1, chatButton2, voiceButton;

  void PauseOn();
  void _continue();

  static void Register(engine::TypeBuilder<HelpOverlay>& t);
};
/// The design's name for it, which scenes and templates also use.
using questionon = HelpOverlay;

}  // namespace game
