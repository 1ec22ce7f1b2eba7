/*
 * Answers ray and line queries by running Bullet's ray test with a collector that filters each
 * candidate and turns it into an engine hit. The `PhysicsWorld` queries normalise the direction,
 * cap the length, flush pending scene changes and only then cast, so a newly registered collider
 * can be hit before the next step. The free functions look up the world's physics and forward to
 * it. Without a physics system the casts report no hit, while the gravity functions go through
 * `Of`, which creates one.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
// Collects hits that pass the engine's rules: layer mask, live collider, ray origin not inside.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld::Impl& impl, Vector3 origin, Vector3 dir, float length, int mask, bool all)
      : impl(impl), origin(origin), dir(dir), length(length), mask(mask), all(all) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = -1;
  }
  // Bullet's groups know nothing of layers, so each proxy passes here and `addSingleResult` does
  // the filtering.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet puts the child's index in `m_triangleIndex`; a single shape carries
    // no such info, and -1 makes `Resolve` fall back to child 0 on a body.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl.Resolve(r.m_collisionObject, child);
    // Each rejection returns the fraction unchanged, so the ray isn't shortened and colliders
    // behind the rejected one can still be found.
    if (!c || !c->isActiveAndEnabled() || c->destroyPending()) return m_closestHitFraction;
    // A layer is a bit number: mask 5 (bits 0 and 2) accepts layers 0 and 2 and drops layer 1.
    if (!(mask & (1 << c->gameObject()->layer()))) return m_closestHitFraction;
    if (c->worldShape().Contains(origin)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.collider = c;
    h.gameObject = c->gameObject();
    h.transform = c->transform();
    h.rigidbody = c->attachedRigidbody();
    // The fraction is of the capped length: 0.25 on a ray of length 40 gives a distance of 10.
    h.distance = r.m_hitFraction * length;
    h.point = origin + dir * h.distance;
    h.normal = FromBt(n).normalized();
    if (all) {
      // One hit per collider: a compound reports each child, a collider once.
      auto it = std::find_if(hits.begin(), hits.end(), [&](auto& x) { return x.collider == c; });
      if (it == hits.end()) hits.push_back(h);
      else if (h.distance < it->distance) *it = h;
      return m_closestHitFraction;
    }
    // Lowering the fraction makes Bullet skip anything farther, so the last hit accepted is the
    // nearest and one entry is enough.
    hits.assign(1, h);
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& impl;
  Vector3 origin, dir;
  float length;
  int mask;
  bool all;
  std::vector<RaycastHit> hits;
};

// Keeps the ray finite for Bullet while "infinite" rays still cross any level.
constexpr float kMaxRayLength = 1e5f;
}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const {
  Vector3 dir = direction.normalized();
  // The negated test also rejects a NaN distance, which `maxDistance <= 0.f` would let through.
  if (dir == Vector3{} || !(maxDistance > 0.f)) return {};
  float length = std::min(maxDistance, kMaxRayLength);
  impl_->FlushForQuery();
  RayCollector rc(*impl_, origin, dir, length, layerMask, true);
  impl_->dyn.rayTest(ToBt(origin), ToBt(origin + dir * length), rc);
  // Bullet reports hits in the order its broadphase visits them, not by distance.
  std::sort(rc.hits.begin(), rc.hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  return rc.hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const {
  Vector3 dir = direction.normalized();
  if (dir == Vector3{} || !(maxDistance > 0.f)) return std::nullopt;
  float length = std::min(maxDistance, kMaxRayLength);
  impl_->FlushForQuery();
  RayCollector rc(*impl_, origin, dir, length, layerMask, false);
  impl_->dyn.rayTest(ToBt(origin), ToBt(origin + dir * length), rc);
  if (rc.hits.empty()) return std::nullopt;
  return rc.hits.front();
}

namespace Physics {

std::optional<RaycastHit> Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->Raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

// On a miss `hit` keeps what the caller had in it.
bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  auto h = Raycast(world, origin, direction, maxDistance, layerMask);
  if (h) hit = *h;
  return h.has_value();
}

std::vector<RaycastHit> RaycastAll(World& world, Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> Linecast(World& world, Vector3 start, Vector3 end, int layerMask) {
  Vector3 d = end - start;
  float len = d.magnitude();
  if (len <= 0.f) return std::nullopt;
  // `d` goes in unnormalised because `Raycast` normalises it; from (0,0,0) to (3,0,4) the ray is 5
  // long.
  return Raycast(world, start, d, len, layerMask);
}

Vector3 gravity(World& world) { return PhysicsWorld::Of(world).gravity(); }
void set_gravity(World& world, Vector3 g) { PhysicsWorld::Of(world).set_gravity(g); }

}  // namespace Physics

}  // namespace engine
