#include "game/monsters/hittable_monster.h"

#include "engine/core/world.h"
#include "game/monsters/damage_table.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent_fields.h"

namespace game {

namespace {
constexpr unsigned kUnknownWord = 1u << 8;
}  // namespace

void HittableMonster::DamageRPC(std::string type) {
  const WeaponDamage* hit = DamageOfWord(type);
  if (!hit) {
    WarnOnce(kUnknownWord, "unknown damage word \"" + type.substr(0, 32) + "\" ignored");
    return;
  }
  // Every client takes the hit through the row's remote call; outside a room it runs here only.
  constexpr auto kAll = net::RemoteTarget::All;
  switch (static_cast<WeaponWord>(hit - kWeaponDamage)) {
    case WeaponWord::Pistol: net::Call<&HittableMonster::PistolDamage>(*this, kAll); break;
    case WeaponWord::Knife: net::Call<&HittableMonster::KnifeDamage>(*this, kAll); break;
    case WeaponWord::Battery: net::Call<&HittableMonster::BatteryDamage>(*this, kAll); break;
    case WeaponWord::Torch: net::Call<&HittableMonster::TorchDamage>(*this, kAll); break;
    case WeaponWord::Rest: net::Call<&HittableMonster::RestoreDamage>(*this, kAll); break;
  }
}

void HittableMonster::Take(const WeaponDamage& hit) {
  if (hit.restores) {
    Restore();
    return;
  }
  // A floored hit does nothing to a dead monster or one at its floor; any other hit goes to the
  // package's damage, which ignores a dead monster (and says so once).
  if (hit.landsAbove >= 0 && (dead() || CurrentHealth <= hit.landsAbove)) return;
  if (hit.logLine) world().log().Info(hit.logLine);
  // The game's hits: a player, no attacker transform, ragdoll force 100, never critical.
  Damage(hit.amount, npc::AttackerKind::Player, nullptr, 100, false);
}

void HittableMonster::Receive(WeaponWord row) {
  ++calls_;
  Take(DamageOf(row));
}

void HittableMonster::PistolDamage() { Receive(WeaponWord::Pistol); }
void HittableMonster::KnifeDamage() { Receive(WeaponWord::Knife); }
void HittableMonster::BatteryDamage() { Receive(WeaponWord::Battery); }
void HittableMonster::TorchDamage() { Receive(WeaponWord::Torch); }
void HittableMonster::RestoreDamage() { Receive(WeaponWord::Rest); }

void HittableMonster::Register(engine::TypeBuilder<HittableMonster>& t) {
  npc::MonsterAgent::RegisterFields(t);
  t.method<&HittableMonster::DamageRPC>("DamageRPC")
      .rpc<&HittableMonster::PistolDamage>(DamageOf(WeaponWord::Pistol).call, engine::RpcCaller::Anyone)
      .rpc<&HittableMonster::KnifeDamage>(DamageOf(WeaponWord::Knife).call, engine::RpcCaller::Anyone)
      .rpc<&HittableMonster::BatteryDamage>(DamageOf(WeaponWord::Battery).call, engine::RpcCaller::Anyone)
      .rpc<&HittableMonster::TorchDamage>(DamageOf(WeaponWord::Torch).call, engine::RpcCaller::Anyone)
      .rpc<&HittableMonster::RestoreDamage>(DamageOf(WeaponWord::Rest).call, engine::RpcCaller::Anyone);
}

}  // namespace game
