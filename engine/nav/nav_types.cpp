/*
 * Adds the agent component to the type registry by name.
 */
#include "engine/nav/nav_types.h"

#include "engine/nav/nav_mesh_agent.h"

namespace engine {
void RegisterNavTypes(TypeRegistry& r) { r.Add<NavMeshAgent>("NavMeshAgent"); }
}  // namespace engine
