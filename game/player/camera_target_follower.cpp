/*
 * Hands the transform of the tagged camera target to the virtual camera on its own object, which
 * Start looks up once.
 */
#include "game/player/camera_target_follower.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"

namespace game {

void CameraTargetFollower::Start() { vcam = GetComponent<engine::VirtualCamera>(); }

void CameraTargetFollower::Update() {
  engine::GameObject* target = world().FindWithTag(kCameraTargetTag);
  // While no object has the tag, the camera keeps the target it had.
  if (!target) return;
  CameraTarget = target->transform();
  if (vcam) vcam->Follow = CameraTarget;
}

void CameraTargetFollower::Register(engine::TypeBuilder<CameraTargetFollower>& t) {
  t.field<&CameraTargetFollower::CameraTarget>("CameraTarget", engine::kDump).field<&CameraTargetFollower::vcam>("vcam", engine::kDump);
}

}  // namespace game
