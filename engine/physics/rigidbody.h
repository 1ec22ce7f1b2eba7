#pragma once
// A rigid body: the physics step moves its object. Colliders on its object and on children
// without a body of their own make up its shape.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"

namespace engine {

struct PhysicsBodySlot;

/// Per-axis freezes; combine with |.
enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezePosition = 14,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

/// Impulse: change of momentum (divided by mass); VelocityChange: change of velocity.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
 public:
  /// Kilograms; values below 0.0001 are treated as 0.0001.
  float mass = 1.f;
  /// Metres per second, world space. Setting it takes effect at the next physics step.
  Vector3 velocity;
  /// Radians per second, world space.
  Vector3 angularVelocity;
  /// Linear and angular damping per second (0 = none).
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by its transform; pushes dynamic bodies, is not pushed.
  bool isKinematic = false;
  /// RigidbodyConstraints bits.
  int constraints = kConstraintsNone;

  /// Force: mass * m/s^2 over the next step; Acceleration: m/s^2 over the next step;
  /// Impulse: adds force / mass to the velocity now; VelocityChange: adds force to the velocity now.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// Teleports the body (and its object) to `p` at once.
  void MovePosition(Vector3 p);
  Vector3 position() const;

  void Awake() override;
  void OnDestroy() override;

  static void Register(TypeBuilder<Rigidbody>& t);

  // Filled by the physics world.
  PhysicsBodySlot* slot_ = nullptr;
  /// Force accumulated for the next step (world units, already divided by mass).
  Vector3 pendingAcceleration_;
};

}  // namespace engine
