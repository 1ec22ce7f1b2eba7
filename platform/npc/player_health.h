#pragma once
// The NPC package's side of a player character: its health, who hurt it last, the death event
// bound in content, and the dead flag (PlayerDamage).
#include <cstddef>
#include <string>

#include "engine/core/component.h"
#include "engine/core/method_binding.h"
#include "engine/core/reflection.h"

namespace npc {

class PlayerHealth : public engine::Component {
 public:
  /// Largest single hit accepted from the network; anything above is cut to it.
  static constexpr int kMaxHit = 1000;
  /// Players whose refused hits are logged, per world; past them refusals go unlogged, so a
  /// room full of forgers cannot fill the log.
  static constexpr std::size_t kMaxRefusedSendersLogged = 16;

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
  /// The receiving end of TakeDamage; bounded against hostile values. Only monsters bite, and a
  /// monster's brain runs on its owner alone, so a hit through the room counts only when its
  /// sender owns a monster here (a dead one's body included: its last bite may still be on the
  /// way) or the character itself; anyone else's is dropped, logged once per sender. This
  /// client's own sends are judged alike, so its copy agrees with the others'. A direct call
  /// (no room) is not checked.
  void NpcHitRPC(int amount, std::string attackerTag, const engine::RpcInfo& info = {});
  /// Restores `amount` health, at most up to startingHealth and never lowering it: sent to
  /// every copy of the character, so all show the same health. A dead player is not healed.
  void Heal(int amount);
  /// The receiving end of Heal; only the character's owner may send it.
  void NpcHealRPC(int amount);
  /// Full health again and alive (a revival).
  void Restore();

  void Awake() override;
  static void Register(engine::TypeBuilder<PlayerHealth>& t);

 private:
  /// Whether a hit from `sender` counts here (see NpcHitRPC); warns about a refused one.
  bool MayHit(int sender);
};

class PlayerDamage : public engine::Component {
 public:
  /// Set when the health reached zero; monsters leave a dead player alone.
  bool dead = false;
  static void Register(engine::TypeBuilder<PlayerDamage>& t);
};

}  // namespace npc
