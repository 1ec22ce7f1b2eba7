#include "engine/ui/ui_types.h"

namespace engine {
void RegisterUiTypes(TypeRegistry& /*r*/) {}
}  // namespace engine
