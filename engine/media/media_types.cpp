#include "engine/media/media_types.h"

namespace engine {
void RegisterMediaTypes(TypeRegistry& /*r*/) {}
}  // namespace engine
