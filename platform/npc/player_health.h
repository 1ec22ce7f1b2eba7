#pragma once
// The NPC package's side of a player character: its health, who hurt it last, the death event
// bound in content, and the dead flag (PlayerDamage).
#include <string>

#include "engine/core/component.h"
#include "engine/core/method_binding.h"
#include "engine/core/reflection.h"

namespace npc {

class PlayerHealth : public engine::Component {
 public:
  /// Largest single hit accepted from the network; anything above is cut to it.
  static constexpr int kMaxHit = 1000;

  /// Health left, 0..startingHealth.
  int CurrentHealth = 100;
  /// Health at creation.
  int startingHealth = 100;
  /// Tag of the monster that hurt the player last ("Rat", "Slime", ...).
  std::string damagerTag;
  /// Run once, on the character's owner, when health reaches zero.
  engine::MethodEvent onDeath;

  /// A monster's attack: sent to every copy of the character, so all agree on the health
  /// and the owner decides the death.
  void TakeDamage(int amount, const std::string& attackerTag);
  /// The receiving end of TakeDamage; bounded against hostile values.
  void NpcHitRPC(int amount, std::string attackerTag);
  /// Restores `amount` health, at most up to startingHealth and never lowering it: sent to
  /// every copy of the character, so all show the same health. A dead player is not healed.
  void Heal(int amount);
  /// The receiving end of Heal; only the character's owner may send it.
  void NpcHealRPC(int amount);
  /// Full health again and alive (a revival).
  void Restore();

  void Awake() override;
  static void Register(engine::TypeBuilder<PlayerHealth>& t);
};

class PlayerDamage : public engine::Component {
 public:
  /// Set when the health reached zero; monsters leave a dead player alone.
  bool dead = false;
  static void Register(engine::TypeBuilder<PlayerDamage>& t);
};

}  // namespace npc
