/*
 * Applies hits and heals to a player's health on each client that receives the remote call.
 * TakeDamage() and Heal() send that call to everyone, or run it locally when it cannot be sent.
 * Death sets the PlayerDamage flag, which blocks further hits and heals until it is cleared, as
 * Restore() does.
 */
#include "platform/npc/player_health.h"

#include <algorithm>

#include "engine/core/world.h"
#include "net/network_view.h"

namespace npc {

namespace {
constexpr std::size_t kMaxTagLength = 32;
}  // namespace

void PlayerHealth::Awake() { CurrentHealth = startingHealth; }

void PlayerHealth::TakeDamage(int amount, const std::string& attackerTag) {
  auto* view = GetComponent<net::NetworkView>();
  if (view && view->viewID() != 0 && view->RPC("NpcHitRPC", net::RemoteTarget::All, amount, attackerTag)) return;
  NpcHitRPC(amount, attackerTag);
}

void PlayerHealth::NpcHitRPC(int amount, std::string attackerTag) {
  // A negative amount would otherwise raise health.
  if (amount <= 0) return;
  auto* damage = GetComponent<PlayerDamage>();
  if (damage && damage->dead) return;
  amount = std::min(amount, kMaxHit);
  if (attackerTag.size() > kMaxTagLength) attackerTag.resize(kMaxTagLength);
  damagerTag = std::move(attackerTag);
  CurrentHealth = std::max(0, CurrentHealth - amount);
  if (CurrentHealth > 0) return;
  if (damage) damage->dead = true;
  auto* view = GetComponent<net::NetworkView>();
  // Each copy marks the death above, but the log line and onDeath are kept to the owner, or to an
  // object without a view.
  if (!view || view->IsMine()) {
    world().log().Info(name() + " was killed by " + damagerTag);
    onDeath.Invoke();
  }
}

void PlayerHealth::Heal(int amount) {
  auto* view = GetComponent<net::NetworkView>();
  if (view && view->viewID() != 0 && view->RPC("NpcHealRPC", net::RemoteTarget::All, amount)) return;
  NpcHealRPC(amount);
}

void PlayerHealth::NpcHealRPC(int amount) {
  if (amount <= 0) return;
  auto* damage = GetComponent<PlayerDamage>();
  if ((damage && damage->dead) || CurrentHealth <= 0) return;  // only a revival brings the dead back
  amount = std::min(amount, kMaxHit);
  // With startingHealth 100, healing 95 by 10 gives 100, and the outer max leaves a health of 120
  // as it is instead of cutting it.
  CurrentHealth = std::max(CurrentHealth, std::min(CurrentHealth + amount, startingHealth));
}

void PlayerHealth::Restore() {
  // No remote call is sent, so only this copy is restored.
  CurrentHealth = startingHealth;
  if (auto* damage = GetComponent<PlayerDamage>()) damage->dead = false;
}

// Hits are open to any caller because the monster's owner sends them, not the player's.
void PlayerHealth::Register(engine::TypeBuilder<PlayerHealth>& t) {
  t.field<&PlayerHealth::CurrentHealth>("CurrentHealth")
      .field<&PlayerHealth::startingHealth>("startingHealth")
      .field<&PlayerHealth::damagerTag>("damagerTag")
      .field<&PlayerHealth::onDeath>("onDeath")
      .method<&PlayerHealth::Restore>("Restore")
      .rpc<&PlayerHealth::NpcHitRPC>("NpcHitRPC", engine::RpcCaller::Anyone)
      .rpc<&PlayerHealth::NpcHealRPC>("NpcHealRPC", engine::RpcCaller::Owner);
}

void PlayerDamage::Register(engine::TypeBuilder<PlayerDamage>& t) { t.field<&PlayerDamage::dead>("dead"); }

}  // namespace npc
