/*
 * Finds the tagged camera target and the tagged target group once, at start, and makes the one a
 * member of the other with weight 1 and radius 0.
 */
#include "game/player/find_target_camera.h"

#include "engine/core/world.h"
#include "engine/media/target_group.h"
#include "game/player/camera_target_follower.h"

namespace game {

void FindTargetCamera::Start() {
  engine::World& w = world();
  if (engine::GameObject* target = w.FindWithTag(kCameraTargetTag)) CameraTarget = target->transform();
  if (engine::GameObject* group = w.FindWithTag("GroupCameraTarget"))
    targetGroup = group->GetComponent<engine::TargetGroup>();
  // Either lookup may find nothing; then no member is added, and nothing here tries again later.
  if (targetGroup && CameraTarget) targetGroup->AddMember(CameraTarget.get(), 1.f, 0.f);
}

void FindTargetCamera::Register(engine::TypeBuilder<FindTargetCamera>& t) {
  t.field<&FindTargetCamera::CameraTarget>("CameraTarget", engine::kDump)
      .field<&FindTargetCamera::targetGroup>("targetGroup", engine::kDump);
}

}  // namespace game
