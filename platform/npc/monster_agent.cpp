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
enum Fault : unsigned { kNegative = 1, kAlreadyDead = 2 };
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
  // OnHit() resets the brain's scan timer, so the monster looks around on its next think.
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
  if (!view || view->IsMine()) Invoke<&MonsterAgent::RemoveBody>(removeBodyAfter);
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
  auto& rc = net::RoomSession::Of(world());
  if (view && view->viewID() != 0 && rc.InRoom() && net::Replication::Of(world()).Destroy(gameObject())) return;
  world().Destroy(gameObject());
}

void MonsterAgent::Restore() {
  if (dead_) {
    WarnOnce(kAlreadyDead, "restore on a dead monster ignored");
    return;
  }
  CurrentHealth = kFullHealth;
}

}  // namespace npc
