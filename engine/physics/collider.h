#pragma once
// Colliders: box, sphere and capsule volumes on an object. Solid colliders with no rigid body
// (on their object or an ancestor) are static level geometry; triggers report overlaps.
// Field changes take effect at the next physics step.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody;
struct PhysicsColliderSlot;

/// An axis-aligned box in world space.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.f; }
  bool Contains(Vector3 p) const;
};

enum class ColliderShapeKind { Box, Sphere, Capsule };

/// A collider's volume in its object's local frame, before the object's scale.
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 center;
  Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;    // sphere, capsule
  float height = 2.f;     // capsule, end to end
  int direction = 1;      // capsule axis: 0 = x, 1 = y, 2 = z
  bool operator==(const ColliderShape&) const = default;
};

/// A collider's volume in world space (scale applied): what the physics world and debug views use.
struct WorldShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 position;      // centre of the volume
  Quaternion rotation;
  Vector3 halfExtents;   // box
  float radius = 0.f;    // sphere, capsule
  float halfHeight = 0;  // capsule: half the distance between the two cap centres
  int direction = 1;     // capsule axis in the rotated frame
  bool operator==(const WorldShape&) const = default;
  /// Whether `p` lies inside the volume (borders count).
  bool Contains(Vector3 p) const;
  Bounds bounds() const;
};

class Collider : public Component {
 public:
  /// Overlaps are reported, nothing collides with it.
  bool isTrigger = false;
  /// A static collider the navigation mesh is built from when the scene loads.
  bool navWalkable = false;

  /// The rigid body on this object or its nearest ancestor (null for static geometry).
  Rigidbody* attachedRigidbody() const;
  /// World-space bounding box of the volume.
  Bounds bounds() const { return worldShape().bounds(); }
  /// The volume in local terms.
  virtual ColliderShape shape() const = 0;
  /// The volume in world space from the object's current pose and scale.
  WorldShape worldShape() const;
  /// Closest point of the volume to `p` (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(TypeBuilder<Collider>& t);

  PhysicsColliderSlot* slot_ = nullptr;  // owned by the physics world

 private:
  // Asked for on every trigger contact of every step: remembered until the hierarchy or the
  // components in it change.
  mutable Rigidbody* attachedCache_ = nullptr;
  mutable unsigned long attachedVersion_ = ~0ul;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};
  ColliderShape shape() const override;
  static void Register(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  ColliderShape shape() const override;
  static void Register(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center;
  /// End to end, caps included; never less than twice the radius.
  float height = 2.f;
  float radius = 0.5f;
  /// 0 = x, 1 = y, 2 = z.
  int direction = 1;
  ColliderShape shape() const override;
  static void Register(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
