/*
 * Applies damage, healing and revival to a player character and decides whose hits count.
 * TakeDamage and Heal change nothing themselves: they send an RPC to all clients, where each copy
 * does the same arithmetic on its own CurrentHealth. A hit must pass MayHit, then lowers the
 * health, and at zero sets PlayerDamage::dead, which blocks further hits and healing until Restore
 * clears it.
 */
#include "platform/npc/player_health.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/world.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "platform/npc/monster_agent.h"

namespace npc {

namespace {
constexpr std::size_t kMaxTagLength = 32;

/// Per world: the players of the current room already warned about a refused hit.
struct RefusedHitSenders {
  std::string room;  // actor numbers start again in another room
  std::unordered_set<int> warned;
  bool full = false;
};

/// The player who controls `view`: its creator, or the room host for a scene view.
int ControllerOf(const net::NetworkView& view, const net::RoomSession& rc) {
  // With host 3, a view whose owner is 0 gives 3, and a view owned by 5 gives 5.
  return view.ownerActorNr() == 0 ? rc.hostActorNr() : view.ownerActorNr();
}

/// Whether `actor` owns a monster in `w`. A dead monster counts until its body is removed; a
/// monster without a room id belongs to no player.
bool OwnsAMonster(engine::World& w, const net::RoomSession& rc, int actor) {
  for (MonsterAgent* m : w.FindObjectsOfType<MonsterAgent>(true)) {
    const auto* view = m->GetComponent<net::NetworkView>();
    if (view && view->viewID() != 0 && ControllerOf(*view, rc) == actor) return true;
  }
  return false;
}
}  // namespace

void PlayerHealth::Awake() { CurrentHealth = startingHealth; }

void PlayerHealth::TakeDamage(int amount, const std::string& attackerTag) {
  net::Call<&PlayerHealth::NpcHitRPC>(*this, net::RemoteTarget::All, amount, attackerTag);
}

void PlayerHealth::NpcHitRPC(int amount, std::string attackerTag, const engine::RpcInfo& info) {
  // Comes before the amount test, so a refused sender is logged even for a hit of zero.
  if (!MayHit(info.senderActor)) return;
  if (amount <= 0) return;
  auto* damage = GetComponent<PlayerDamage>();
  if (damage && damage->dead) return;
  amount = std::min(amount, kMaxHit);
  if (attackerTag.size() > kMaxTagLength) attackerTag.resize(kMaxTagLength);
  damagerTag = std::move(attackerTag);
  // With 30 health left, a hit of 45 gives max(0, -15) = 0 and goes on to the death below.
  CurrentHealth = std::max(0, CurrentHealth - amount);
  if (CurrentHealth > 0) return;
  // Each copy marks the death, not just the owner's, and does so before onDeath runs, so a hit
  // arriving from then on stops at the dead check above.
  if (damage) damage->dead = true;
  auto* view = GetComponent<net::NetworkView>();
  // A character without a network view has no remote owner, so its death event runs here.
  if (!view || view->IsMine()) {
    world().log().Info(name() + " was killed by " + damagerTag);
    onDeath.Invoke();
  }
}

bool PlayerHealth::MayHit(int sender) {
  if (sender == 0) return true;  // called directly, not through the room
  engine::World& w = world();
  const net::RoomSession& rc = net::RoomSession::Of(w);
  const auto* view = GetComponent<net::NetworkView>();
  if (view && view->viewID() != 0 && ControllerOf(*view, rc) == sender) return true;
  if (OwnsAMonster(w, rc, sender)) return true;
  auto& refused = w.Shared<RefusedHitSenders>();
  const std::string room = rc.currentRoom() ? rc.currentRoom()->name : std::string();
  // A new room name empties the set and lifts the cap, since the same actor number may now be
  // someone else.
  if (refused.room != room) refused = RefusedHitSenders{room, {}, false};
  if (refused.full || refused.warned.count(sender)) return false;
  // Sixteen senders get a warning of their own; the seventeenth sets `full` and logs the closing
  // line, after which refusals are silent. The hit is dropped in each case.
  if (refused.warned.size() >= kMaxRefusedSendersLogged) {
    refused.full = true;
    w.log().Warning("hits from players who own no monster: further senders are not logged");
    return false;
  }
  refused.warned.insert(sender);
  w.log().Warning("hit on " + name() + " from player " + std::to_string(sender) +
                  " who owns no monster here: dropped (further ones from this player are not logged)");
  return false;
}

void PlayerHealth::Heal(int amount) {
  net::Call<&PlayerHealth::NpcHealRPC>(*this, net::RemoteTarget::All, amount);
}

void PlayerHealth::NpcHealRPC(int amount) {
  if (amount <= 0) return;
  auto* damage = GetComponent<PlayerDamage>();
  if ((damage && damage->dead) || CurrentHealth <= 0) return;  // only a revival brings the dead back
  amount = std::min(amount, kMaxHit);
  // At 95 of 100, healing 20 gives min(115, 100) = 100. The outer max matters when health is
  // already above startingHealth: 120 stays 120 instead of falling to 100.
  CurrentHealth = std::max(CurrentHealth, std::min(CurrentHealth + amount, startingHealth));
}

// Sends nothing, unlike Heal: it changes only the copy it is called on.
void PlayerHealth::Restore() {
  CurrentHealth = startingHealth;
  if (auto* damage = GetComponent<PlayerDamage>()) damage->dead = false;
}

// Anyone may call the hit RPC because a monster's owner is often not the character's owner; MayHit
// does the sender check instead.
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
