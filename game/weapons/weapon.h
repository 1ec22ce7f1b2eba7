#pragma once
// A held weapon: the pistol shoots what its holder aims at, the knife stabs it, the battery is
// thrown at a slime. Hits are decided on the holder's client (the controller's aiming ray hands
// the object over); the damage goes to the target's agent as a weapon word that every client
// turns into the same amount.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/items/held_parts.h"
#include "game/items/item.h"

namespace engine {
class Animation;
class AudioSource;
class ParticleSystem;
class Rig;
class Text;
}  // namespace engine

namespace game {

class CustomCharacterController;

class Weapon : public Item, public HeldGun {
 public:
  /// The holder, set by its controller before every use; its animator gets "Throw".
  engine::Handle<CustomCharacterController> Player;
  /// The holder's arm rig, set with the holder; a throw drops its weight to 0.
  engine::Handle<engine::Rig> Hand;
  /// Authoring values nothing reads.
  int Damage = 0;
  float Delay = 0.f;
  /// Rounds in the pistol; copied from and back to the held slot by the panel.
  int Ammo = 0;
  /// Tags of the objects this weapon acts on.
  std::vector<std::string> Tags;
  /// The pistol's muzzle effect and shot sound.
  engine::Handle<engine::ParticleSystem> Particles;
  engine::Handle<engine::AudioSource> ShotSound;
  /// The panel's ammunition text, given by the panel while held.
  engine::Handle<engine::Text> AmmoLeftText;
  /// The knife or battery is ready (no stab or throw under way).
  bool isAbleToUse = false;
  /// What is being stabbed or thrown at.
  engine::Handle<engine::GameObject> _target;
  /// The local player's hand animation (tag "RigHand"), played for a stab.
  engine::Handle<engine::Animation> HandAnim;

  /// One use aimed at `obj`, by the weapon's item name (pistol, knife, battery).
  void UseItem(engine::Transform* obj) override;
  void SetHolder(CustomCharacterController* player, engine::Rig* hand) override;

  // HeldGun
  int GetAmmo() const override { return Ammo; }
  void SetAmmo(int rounds) override { Ammo = rounds; }
  void SetAmmoLeftText(engine::Text* text) override;
  /// The ammunition display: "loaded/in the inventory" for the pistol, hidden for the others.
  void UpdateUI() override;

  /// Reloads waiting to finish (an empty pistol starts one at every use).
  int reloadsWaiting() const { return _reloadsWaiting; }

  void Awake() override;
  static void Register(engine::TypeBuilder<Weapon>& t);

 private:
  bool Targets(const engine::GameObject& obj) const;
  /// The level stands between the holder's view and `target` (a wall stops a shot or a stab).
  bool WallBetween(engine::GameObject& target) const;
  void Shoot(engine::GameObject& obj);
  engine::Coroutine KnifeAttack();
  engine::Coroutine Reload();
  engine::Coroutine Throw();

  int _reloadsWaiting = 0;
};

}  // namespace game
