/*
 * Turns forces into velocity changes or pending acceleration, and keeps the body registered with
 * its world's physics from Awake to OnDestroy.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Keeps the divisions below finite for a zero or negative mass; the field itself stays as set.
  float m = mass < 1e-4f ? 1e-4f : mass;
  switch (mode) {
    case ForceMode::Impulse: velocity += force / m; break;
    case ForceMode::VelocityChange: velocity += force; break;
    // Calls add up: at mass 2, two forces of 10 add 10 in total.
    case ForceMode::Force: pendingAcceleration_ += force / m; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
  }
}

void Rigidbody::MovePosition(Vector3 p) { transform()->set_position(p); }

Vector3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::Awake() { PhysicsWorld::Of(world()).Add(*this); }

void Rigidbody::OnDestroy() {
  // Find, unlike Of, creates no physics world just to remove a body from it.
  if (auto* p = PhysicsWorld::Find(world())) p->Remove(*this);
}

void Rigidbody::Register(TypeBuilder<Rigidbody>& t) {
  t.field<&Rigidbody::mass>("mass")
      .field<&Rigidbody::velocity>("velocity")
      .field<&Rigidbody::angularVelocity>("angularVelocity")
      .field<&Rigidbody::drag>("drag")
      .field<&Rigidbody::angularDrag>("angularDrag")
      .field<&Rigidbody::useGravity>("useGravity")
      .field<&Rigidbody::isKinematic>("isKinematic")
      .field<&Rigidbody::constraints>("constraints")
      .property<bool>(
          "freezeRotation", [](const Rigidbody& r) { return (r.constraints & kFreezeRotation) == kFreezeRotation; },
          [](Rigidbody& r, bool on) {
            // Position bits survive: 18 becomes 114 when on, 2 when off. A partial rotation freeze
            // reads back as false.
            r.constraints = on ? (r.constraints | kFreezeRotation) : (r.constraints & ~kFreezeRotation);
          });
}

}  // namespace engine
