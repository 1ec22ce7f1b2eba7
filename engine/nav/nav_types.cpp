#include "engine/nav/nav_types.h"

namespace engine {
void RegisterNavTypes(TypeRegistry& /*r*/) {}
}  // namespace engine
