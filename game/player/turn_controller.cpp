/*
 * Feeds a smoothed horizontal look value to the animator of the character this client owns. Start
 * caches the animator and schedules SetPosition, which runs once on every copy, owned or not.
 * Update then eases the value each frame.
 */
#include "game/player/turn_controller.h"

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/media/animator.h"
#include "game/common/local_player.h"

namespace game {

void TurnController::Start() {
  Invoke<&TurnController::SetPosition>(1.f);
  _animator = GetComponent<engine::Animator>();
}

void TurnController::Update() {
  // "Mouse X" is this client's finger: another player's copy must not turn with it.
  if (!IsOwnedHere(*this)) return;
  const float dt = world().time().deltaTime;
  // Covers a share of the remaining gap: at dt 0.02 the share is 0.2, so an axis held at 1 gives
  // 0.2, then 0.36. The clamp stops frames longer than 0.1 s from overshooting.
  slowMouseX += (world().input().GetAxis("Mouse X") - slowMouseX) * engine::Mathf::Clamp01(10.f * dt);
  if (_animator) _animator->SetFloat("MouseX", slowMouseX);
}

void TurnController::SetPosition() {
  engine::Transform* pivot = CameraM.get();
  if (!pivot) return;
  pivot->set_rotation(engine::Quaternion::Euler(0.f, 0.f, 0.f));
  if (Target) Target->SetParent(pivot);
}

void TurnController::Register(engine::TypeBuilder<TurnController>& t) {
  t.field<&TurnController::Target>("Target")
      .field<&TurnController::CameraM>("CameraM")
      .field<&TurnController::_animator>("_animator", engine::kDump)
      .field<&TurnController::slowMouseX>("slowMouseX", engine::kDump)
      .method<&TurnController::SetPosition>("SetPosition");
}

}  // namespace game
