/*
 * Reacts to colliders entering and leaving four independent kinds of trigger volume. The roof and
 * painting volumes accept anything with the player tag, the drop zone only the local player, and
 * the register takes every collider. Delayed effects are queued with Invoke; the painting's then
 * goes out as a remote call, so that each client sets the animation on its own copy.
 */
#include "game/level/area_triggers.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "game/common/local_player.h"
#include "game/level/level_common.h"
#include "net/network_view.h"
#include "game/common/designed_moves.h"

namespace game {

namespace {
// Ignores an unset or destroyed object, so a volume with only one of its two collisions assigned
// still works.
void SetActive(const engine::Handle<engine::GameObject>& h, bool on) {
  if (engine::GameObject* go = h.get()) go->SetActive(on);
}
}  // namespace

void RoofColliderChanger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kPlayerTag)) return;
  // The replacement is switched on before the original goes off, so there is no step at which both
  // are off and the player has nothing to stand on. The exit handler keeps the same order the
  // other way round.
  SetActive(_handmadeCollision, true);
  SetActive(_originalCollision, false);
}

void RoofColliderChanger::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag(kPlayerTag)) return;
  SetActive(_originalCollision, true);
  SetActive(_handmadeCollision, false);
}

void RoofColliderChanger::Register(engine::TypeBuilder<RoofColliderChanger>& t) {
  t.field<&RoofColliderChanger::_originalCollision>("_originalCollision")
      .field<&RoofColliderChanger::_handmadeCollision>("_handmadeCollision");
}

void PaintingJokeTrigger::Start() { kartina = world().FindWithTag("Mission3"); }

void PaintingJokeTrigger::OnTriggerEnter(engine::Collider& other) {
  // The wait counts from entry: a player who enters at second 10 sets off the joke at second 40,
  // unless a player leaves before then.
  if (other.CompareTag(kPlayerTag)) Invoke<&PaintingJokeTrigger::FunPashalka>(kWait);
}

void PaintingJokeTrigger::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag(kPlayerTag)) CancelInvoke<&PaintingJokeTrigger::FunPashalka>();
}

void PaintingJokeTrigger::FunPashalka() {
  net::Call<&PaintingJokeTrigger::playAnim>(*this, net::RemoteTarget::All);
}

void PaintingJokeTrigger::playAnim() {
  // The painting is placed by the room host and may arrive after this volume started.
  if (!kartina) kartina = world().FindWithTag("Mission3");
  engine::GameObject* painting = kartina.get();
  // The animator may sit on a child of the tagged object, so the search includes children.
  auto* anim = painting ? painting->GetComponentInChildren<engine::Animator>() : nullptr;
  if (!anim) {
    world().log().Warning(name() + ": no painting to play the joke on");
    return;
  }
  anim->SetBool("isFun", true);
}

void PaintingJokeTrigger::Register(engine::TypeBuilder<PaintingJokeTrigger>& t) {
  t.field<&PaintingJokeTrigger::kartina>("kartina", engine::kDump)
      .method<&PaintingJokeTrigger::FunPashalka>("FunPashalka")
      .rpc<&PaintingJokeTrigger::playAnim>("playAnim", engine::RpcCaller::Anyone);
}

void BoxColliderT::OnTriggerEnter(engine::Collider& other) {
  // Each client handles its own player only; other players' colliders are ignored here and dealt
  // with on their own machines.
  if (!IsLocalPlayerCollider(other)) return;
  // `down` takes no argument, so the player is remembered here. It is a handle, so if the player
  // is destroyed during the delay the move is skipped.
  player = other.gameObject();
  Invoke<&BoxColliderT::down>(kDelay);
}

void BoxColliderT::down() {
  if (engine::GameObject* p = player.get()) {
    DesignedMoves::Announce(world(), *p, "drop zone");
    p->transform()->set_position(dropPoint);
  }
}

void BoxColliderT::Register(engine::TypeBuilder<BoxColliderT>& t) {
  t.field<&BoxColliderT::player>("player", engine::kDump)
      .field<&BoxColliderT::dropPoint>("dropPoint")
      .method<&BoxColliderT::down>("down");
}

// Adds one entry per collider, not per object. An object with two colliders inside is listed
// twice, and since an exit removes one entry, it stays listed until both have left.
void CollidersInVolume::OnTriggerEnter(engine::Collider& other) { _check.emplace_back(other.gameObject()); }

void CollidersInVolume::OnTriggerExit(engine::Collider& other) {
  engine::GameObject* go = other.gameObject();
  auto it = std::find_if(_check.begin(), _check.end(), [&](const auto& h) { return h.get() == go; });
  // The lookup may find nothing, and erasing the end iterator would be undefined, hence the test.
  // Dead handles are cleared only when something leaves, so readers of `_check` must expect empty
  // ones in between.
  if (it != _check.end()) _check.erase(it);
  // Objects destroyed while inside never leave: forget them too.
  std::erase_if(_check, [](const auto& h) { return !h; });
}

void CollidersInVolume::Register(engine::TypeBuilder<CollidersInVolume>& t) {
  t.field<&CollidersInVolume::_check>("_check", engine::kDump);
}

}  // namespace game
