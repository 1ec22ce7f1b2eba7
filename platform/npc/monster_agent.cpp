#include "platform/npc/monster_agent.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "platform/npc/monster_brain.h"

namespace npc {

namespace {
enum Fault : unsigned { kNegative = 1, kAlreadyDead = 2, kUnknownWord = 4 };
}  // namespace

void MonsterAgent::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
}

void MonsterAgent::WarnOnce(unsigned bit, const std::string& text) {
  if (warned_ & bit) return;
  warned_ |= bit;
  world().log().Warning(name() + ": " + text);
}

void MonsterAgent::Damage(int amount, AttackerKind /*kind*/, engine::Transform* /*attacker*/, int /*ragdollForce*/,
                          bool /*critical*/) {
  if (dead_) {
    WarnOnce(kAlreadyDead, "damage to a dead monster ignored");
    return;
  }
  if (amount < 0) {
    WarnOnce(kNegative, "negative damage ignored");
    return;
  }
  if (amount == 0) return;
  ++hits_;
  // Health never goes below zero, so a streamed value stays in 0..100.
  CurrentHealth = amount >= CurrentHealth ? 0 : CurrentHealth - amount;
  if (CurrentHealth <= 0) {
    Die();
    return;
  }
  if (anim) anim->SetTrigger("Hit");
  if (auto* brain = GetComponent<MonsterBrain>()) brain->OnHit();
}

void MonsterAgent::Die() {
  dead_ = true;
  CurrentHealth = 0;
  if (auto* brain = GetComponent<MonsterBrain>()) brain->OnDeath();
  LayDown(deathSink);
  if (anim) {
    anim->SetBool("Dead", true);
    anim->Play("Death");
  }
  // Only the owner removes the body, once, for everyone; the others' copies go with it.
  auto* view = GetComponent<net::NetworkView>();
  if (!view || view->IsMine()) Invoke("RemoveBody", removeBodyAfter);
}

void MonsterAgent::LayDown(float sink) {
  if (!dead_) return;
  // A stopped agent still writes the crowd's position back every frame, which would lift the
  // body out of the floor again: it goes off for good.
  if (auto* nav = GetComponent<engine::NavMeshAgent>(); nav && nav->enabled()) {
    if (nav->isActiveAndEnabled()) nav->set_isStopped(true);
    nav->set_enabled(false);
  }
  if (!(sink > sunk_) || !std::isfinite(sink)) return;
  transform()->set_position(transform()->position() - engine::Vector3{0.f, sink - sunk_, 0.f});
  sunk_ = sink;
}

void MonsterAgent::RemoveBody() {
  auto* view = GetComponent<net::NetworkView>();
  auto& rc = net::RoomClient::Of(world());
  if (view && view->viewID() != 0 && rc.InRoom() && rc.Destroy(gameObject())) return;
  world().Destroy(gameObject());
}

void MonsterAgent::ApplyGameDamage(int amount) {
  // The game's hits: a player, no attacker transform, ragdoll force 100, never critical.
  Damage(amount, AttackerKind::Player, nullptr, 100, false);
}

void MonsterAgent::DamageRPC(std::string type) {
  const char* call = type == "pistol"    ? "PistolDamage"
                     : type == "knife"   ? "KnifeDamage"
                     : type == "battery" ? "BatteryDamage"
                     : type == "torch"   ? "TorchDamage"
                     : type == "rest"    ? "RestoreDamage"
                                         : nullptr;
  if (!call) {
    WarnOnce(kUnknownWord, "unknown damage word \"" + type.substr(0, 32) + "\" ignored");
    return;
  }
  auto* view = GetComponent<net::NetworkView>();
  if (view && view->viewID() != 0 && view->RPC(call, net::RemoteTarget::All)) return;
  // Outside a room the call runs here only.
  const std::string c = call;
  if (c == "PistolDamage") PistolDamage();
  else if (c == "KnifeDamage") KnifeDamage();
  else if (c == "BatteryDamage") BatteryDamage();
  else if (c == "TorchDamage") TorchDamage();
  else RestoreDamage();
}

void MonsterAgent::PistolDamage() {
  ++calls_;
  ApplyGameDamage(20);
}
void MonsterAgent::KnifeDamage() {
  ++calls_;
  ApplyGameDamage(10);
}
void MonsterAgent::BatteryDamage() {
  ++calls_;
  ApplyGameDamage(10000);
}

void MonsterAgent::TorchDamage() {
  ++calls_;
  // A torch only takes a monster in full strength down to 20, never further.
  if (dead_ || CurrentHealth <= 80) return;
  world().log().Info("GHOST DAMAGED");
  ApplyGameDamage(80);
}

void MonsterAgent::RestoreDamage() {
  ++calls_;
  if (dead_) {
    WarnOnce(kAlreadyDead, "restore on a dead monster ignored");
    return;
  }
  CurrentHealth = kFullHealth;
}

void MonsterAgent::Register(engine::TypeBuilder<MonsterAgent>& t) {
  t.field<&MonsterAgent::CurrentHealth>("CurrentHealth")
      .field<&MonsterAgent::removeBodyAfter>("removeBodyAfter")
      .field<&MonsterAgent::deathSink>("deathSink")
      .field<&MonsterAgent::anim>("anim")
      .method<&MonsterAgent::RemoveBody>("RemoveBody")
      .method<&MonsterAgent::DamageRPC>("DamageRPC")
      .rpc<&MonsterAgent::PistolDamage>("PistolDamage", engine::RpcCaller::Anyone)
      .rpc<&MonsterAgent::KnifeDamage>("KnifeDamage", engine::RpcCaller::Anyone)
      .rpc<&MonsterAgent::BatteryDamage>("BatteryDamage", engine::RpcCaller::Anyone)
      .rpc<&MonsterAgent::TorchDamage>("TorchDamage", engine::RpcCaller::Anyone)
      .rpc<&MonsterAgent::RestoreDamage>("RestoreDamage", engine::RpcCaller::Anyone);
}

}  // namespace npc
