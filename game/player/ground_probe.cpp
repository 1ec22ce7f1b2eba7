#include "game/player/ground_probe.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace game {

using engine::Vector3;

bool StandsOnGround(engine::World& world, const engine::Transform& root, const engine::CapsuleCollider* capsule) {
  // Rays start at the capsule's centre (inside the own capsule, which they therefore skip) and
  // reach the bottom plus the skin. Rays near the rim keep a ledge under one foot counting.
  const Vector3 centre = capsule ? root.TransformPoint(capsule->center) : root.position() + Vector3::up() * 0.5f;
  const float halfHeight = capsule ? std::max(capsule->height * 0.5f, capsule->radius) : 0.5f;
  const float rim = capsule ? capsule->radius * 0.7f : 0.f;
  const Vector3 offsets[] = {Vector3::zero(), root.right() * rim, root.right() * -rim, root.forward() * rim,
                             root.forward() * -rim};
  for (const Vector3& offset : offsets) {
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(world, centre + offset, Vector3::down(), halfHeight + kGroundSkin)) {
      if (!hit.collider || hit.collider->isTrigger) continue;
      if (hit.transform && (hit.transform == &root || hit.transform->IsChildOf(root))) continue;
      return true;
    }
  }
  return false;
}

}  // namespace game
