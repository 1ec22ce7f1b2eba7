#pragma once
// The two buttons between the main menu and the settings panel.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
}

namespace game {

/// Opens the settings panel over the menu.
/// (Scenes know it as "Ok".)
class SettingsOpenButton : public engine::Component {
 public:
  engine::Handle<engine::GameObject> menu, stats, settings;
  /// Shows `settings`, hides `menu` and `stats`.
  void Close();
  static void Register(engine::TypeBuilder<SettingsOpenButton>& t);
};
/// The design's name for it, which scenes and templates also use.
using Ok = SettingsOpenButton;

/// Returns from the settings panel to the menu.
/// (Scenes know it as "Ok1".)
class SettingsBackButton : public engine::Component {
 public:
  engine::Handle<engine::GameObject> menu1, settings1, stats1;
  /// Not used.
  engine::Handle<engine::Animator> anim;
  /// Hides `settings1`, shows `menu1` and `stats1`.
  void Close();
  static void Register(engine::TypeBuilder<SettingsBackButton>& t);
};
/// The design's name for it, which scenes and templates also use.
using Ok1 = SettingsBackButton;

}  // namespace game
