/*
 * Supplies the helpers that decide which groups may pair, whether a pose may have changed, and how
 * a world volume becomes a Bullet shape. The sync code compares `PoseKey` and `SameDimensions`
 * against values kept in its slots to choose between leaving, moving and rebuilding an object.
 * None of the helpers keeps state between calls.
 */
#include <cmath>
#include <cstdint>

#include "engine/core/transform.h"
#include "engine/physics/physics_impl.h"

namespace engine {

// Bullet pairs two objects only if each one's mask holds the other's group, so a bit added to one
// case needs its mirror in the other.
int PhysicsMaskFor(int group) {
  switch (group) {
    case kGroupStaticSolid: return kGroupDynamic | kGroupBodyTrigger;
    case kGroupDynamic: return kGroupStaticSolid | kGroupDynamic | kGroupKinematic | kGroupStaticTrigger | kGroupBodyTrigger;
    case kGroupKinematic: return kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
    case kGroupStaticTrigger: return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    default: return kGroupStaticSolid | kGroupDynamic | kGroupKinematic | kGroupStaticTrigger | kGroupBodyTrigger;
  }
}

unsigned long PoseKey(const Transform* t, const Transform* stop) {
  if (!stop) return t ? t->worldPoseKey() : 0;  // kept by the transform, no walk up the chain
  unsigned long k = 1469598103934665603ul;
  // Mixing in the address as well as the version catches a swap to a parent with an equal version.
  // If `t` is `stop` the loop never runs and the key is constant, so a collider on the body's own
  // object doesn't count as moved.
  for (; t && t != stop; t = t->parent()) {
    k = (k ^ t->version()) * 1099511628211ul;
    k = (k ^ static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ul;
  }
  return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& ws) {
  constexpr float kMin = 1e-3f;  // Bullet misbehaves with zero-sized shapes
  auto atLeast = [](float v) { return v < kMin ? kMin : v; };
  switch (ws.kind) {
    case ColliderShapeKind::Box: {
      btVector3 h(atLeast(ws.halfExtents.x), atLeast(ws.halfExtents.y), atLeast(ws.halfExtents.z));
      auto s = std::make_unique<btBoxShape>(h);
      // The margin sits inside the box; keep it smaller than thin boards.
      float smallest = std::min(h.x(), std::min(h.y(), h.z()));
      // A board with a half thickness of 0.01 gets a margin of 0.005; from 0.08 upwards it is
      // 0.04.
      s->setMargin(std::min(0.04f, smallest * 0.5f));
      return s;
    }
    case ColliderShapeKind::Sphere:
      return std::make_unique<btSphereShape>(atLeast(ws.radius));
    case ColliderShapeKind::Capsule: {
      // Bullet's capsule height runs between the cap centres, so the full length is `h + 2 * r`.
      float r = atLeast(ws.radius), h = ws.halfHeight * 2.f;
      if (ws.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (ws.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const WorldShape& ws) {
  return IsFinite(ws.position) && IsFinite(ws.halfExtents) && std::isfinite(ws.radius) && std::isfinite(ws.halfHeight) &&
         std::isfinite(ws.rotation.x) && std::isfinite(ws.rotation.y) && std::isfinite(ws.rotation.z) &&
         std::isfinite(ws.rotation.w);
}

// The comparison is exact, so even a tiny change of scale counts as a new size.
bool SameDimensions(const WorldShape& a, const WorldShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfHeight == b.halfHeight &&
         a.direction == b.direction;
}

}  // namespace engine
