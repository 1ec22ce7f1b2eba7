/*
 * Repeats the tag lookup every frame, so the virtual camera also picks up a target that appears
 * late or is replaced. While nothing carries the tag, Follow is left untouched.
 */
#include "game/player/findcvc.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"

namespace game {

void findcvc::Start() { vcam = GetComponent<engine::VirtualCamera>(); }

void findcvc::Update() {
  engine::GameObject* target = world().FindWithTag(kCameraTargetTag);
  if (!target) return;
  CameraTarget = target->transform();
  if (vcam) vcam->Follow = CameraTarget;
}

void findcvc::Register(engine::TypeBuilder<findcvc>& t) {
  t.field<&findcvc::CameraTarget>("CameraTarget", engine::kDump).field<&findcvc::vcam>("vcam", engine::kDump);
}

}  // namespace game
