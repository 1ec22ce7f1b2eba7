#pragma once
// The base of per-frame weapon-view components: a start hook before the first frame and an
// update hook every frame. IdleWeaponView is the one in the game; both its hooks do nothing.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class Weaponcamera : public engine::Component {
 public:
  /// Runs once before the first frame.
  virtual void WeaponStart() = 0;
  /// Runs every frame.
  virtual void WeaponUpdate() = 0;

  void Start() override { WeaponStart(); }
  void Update() override { WeaponUpdate(); }
};

/// (Scenes know it as "GoldFox".)
class IdleWeaponView : public Weaponcamera {
 public:
  void WeaponStart() override {}
  void WeaponUpdate() override {}
  static void Register(engine::TypeBuilder<IdleWeaponView>&) {}
};
/// The design's name for it, which scenes and templates also use.
using GoldFox = IdleWeaponView;

}  // namespace game
