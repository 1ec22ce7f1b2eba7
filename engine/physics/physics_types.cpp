#include "engine/physics/physics_types.h"

#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Add<Rigidbody>("Rigidbody");
  r.Add<Collider>("Collider");
  r.Add<BoxCollider>("BoxCollider");
  r.Add<SphereCollider>("SphereCollider");
  r.Add<CapsuleCollider>("CapsuleCollider");
  // The camera lives with media but its rays are physics queries; it is registered here.
  r.Add<Camera>("Camera");
}

}  // namespace engine
