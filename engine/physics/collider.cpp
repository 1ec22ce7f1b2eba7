/*
 * Turns each collider's local shape into a world-space volume and answers containment, bounds and
 * closest-point questions on it. Point tests undo the rotation first, so they work on an upright
 * box or a straight axis. Subclasses supply only shape(); worldShape() applies the current pose
 * and scale afresh at each call. Awake registers the collider with the physics world, disabling
 * keeps it registered, and destroying removes it.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }
}  // namespace

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool WorldShape::Contains(Vector3 p) const {
  Vector3 l = Quaternion::Inverse(rotation) * (p - position);
  switch (kind) {
    case ColliderShapeKind::Box:
      return std::fabs(l.x) <= halfExtents.x && std::fabs(l.y) <= halfExtents.y && std::fabs(l.z) <= halfExtents.z;
    case ColliderShapeKind::Sphere:
      return l.sqrMagnitude() <= radius * radius;
    case ColliderShapeKind::Capsule: {
      // A capsule is every point within the radius of its axis segment, so the nearest axis point
      // is found first. With half height and radius 0.5, a point 0.9 along the axis is 0.4 from
      // the cap centre: inside.
      float along = std::clamp(l[direction], -halfHeight, halfHeight);
      Vector3 axisPoint;
      axisPoint[direction] = along;
      return (l - axisPoint).sqrMagnitude() <= radius * radius;
    }
  }
  return false;
}

Bounds WorldShape::bounds() const {
  Vector3 local;
  switch (kind) {
    case ColliderShapeKind::Box: local = halfExtents; break;
    case ColliderShapeKind::Sphere: local = {radius, radius, radius}; break;
    case ColliderShapeKind::Capsule:
      local = {radius, radius, radius};
      local[direction] += halfHeight;
      break;
  }
  // Extents of a rotated box: sum of the absolute rotated axes.
  Vector3 ex = Abs(rotation * Vector3{local.x, 0, 0}) + Abs(rotation * Vector3{0, local.y, 0}) +
               Abs(rotation * Vector3{0, 0, local.z});
  // A cube of half size 1 turned 45 degrees about y gets 0.71 + 0.71 = 1.41 on x and z. Round
  // shapes go through the same box, so their bounds can be loose when rotated.
  return {position, ex};
}

Rigidbody* Collider::attachedRigidbody() const {
  unsigned long v = world().structureVersion();
  // A null result is remembered too. The cached pointer is good only while the structure version
  // rises with each change to the hierarchy or its components.
  if (attachedVersion_ != v) {
    attachedCache_ = GetComponentInParent<Rigidbody>();
    attachedVersion_ = v;
  }
  return attachedCache_;
}

WorldShape Collider::worldShape() const {
  ColliderShape s = shape();
  Transform* t = transform();
  // Mirrored objects have negative scale; extents and radii must stay positive.
  Vector3 scale = Abs(t->lossyScale());
  Quaternion rot = t->rotation();
  WorldShape w;
  w.kind = s.kind;
  w.rotation = rot;
  // The offset is scaled in the local frame before it is rotated.
  w.position = t->position() + rot * Vector3::Scale(scale, s.center);
  switch (s.kind) {
    case ColliderShapeKind::Box:
      w.halfExtents = Abs(Vector3::Scale(s.size, scale)) * 0.5f;
      break;
    case ColliderShapeKind::Sphere:
      w.radius = std::fabs(s.radius) * MaxOf(scale.x, MaxOf(scale.y, scale.z));
      // A sphere cannot stretch, so the largest axis scale sets its radius: scale (1, 3, 2)
      // triples it.
      break;
    case ColliderShapeKind::Capsule: {
      // Keeps the index into the scale valid: a direction of 5 becomes 2.
      int d = std::clamp(s.direction, 0, 2);
      w.direction = d;
      float side = 0.f;
      for (int i = 0; i < 3; ++i)
        if (i != d) side = MaxOf(side, scale[i]);
      w.radius = std::fabs(s.radius) * side;
      float half = std::fabs(s.height) * scale[d] * 0.5f;
      // Height 2 and radius 0.5 with scale 2 along the axis and 1 across give 2 - 0.5 = 1.5. A
      // height below the diameter gives 0, which is a sphere.
      w.halfHeight = MaxOf(half - w.radius, 0.f);
      break;
    }
  }
  return w;
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
  WorldShape w = worldShape();
  Vector3 l = Quaternion::Inverse(w.rotation) * (p - w.position);
  Vector3 c;
  switch (w.kind) {
    case ColliderShapeKind::Box:
      // Clamping leaves inside points as they are and pulls others to the nearest face, edge or
      // corner.
      for (int i = 0; i < 3; ++i) c[i] = std::clamp(l[i], -w.halfExtents[i], w.halfExtents[i]);
      break;
    case ColliderShapeKind::Sphere:
      // Inside points return early, which also avoids normalizing a zero vector at the centre.
      c = l.sqrMagnitude() <= w.radius * w.radius ? l : l.normalized() * w.radius;
      break;
    case ColliderShapeKind::Capsule: {
      Vector3 a;
      a[w.direction] = std::clamp(l[w.direction], -w.halfHeight, w.halfHeight);
      Vector3 off = l - a;
      // Same rule as the sphere, measured from the nearest axis point.
      c = off.sqrMagnitude() <= w.radius * w.radius ? l : a + off.normalized() * w.radius;
      break;
    }
  }
  return w.position + w.rotation * c;
}

void Collider::Awake() { PhysicsWorld::Of(world()).Add(*this); }

void Collider::OnEnable() {
  // Awake has already added the collider, so only a change is reported.
  if (auto* p = PhysicsWorld::Find(world())) p->MarkChanged();
}

void Collider::OnDisable() {
  if (auto* p = PhysicsWorld::Find(world())) p->DropContacts(*this);
}

void Collider::OnDestroy() {
  if (auto* p = PhysicsWorld::Find(world())) p->Remove(*this);
}

void Collider::Register(TypeBuilder<Collider>& t) {
  t.field<&Collider::isTrigger>("isTrigger").field<&Collider::navWalkable>("navWalkable");
}

// Passes the fields on as they are; worldShape() makes negative sizes positive.
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::Register(TypeBuilder<BoxCollider>& t) {
  t.base<Collider>().field<&BoxCollider::center>("center").field<&BoxCollider::size>("size");
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::Register(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>().field<&SphereCollider::center>("center").field<&SphereCollider::radius>("radius");
}

// Height and direction are not checked here; worldShape() limits both.
ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Register(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>()
      .field<&CapsuleCollider::center>("center")
      .field<&CapsuleCollider::height>("height")
      .field<&CapsuleCollider::radius>("radius")
      .field<&CapsuleCollider::direction>("direction");
}

}  // namespace engine
