#include "engine/physics/physics_types.h"

namespace engine {
void RegisterPhysicsTypes(TypeRegistry& /*r*/) {}
}  // namespace engine
