// Component types of game/services/ (none yet); a new component of this folder is added here only.
#include "game/services/register_services.h"

namespace game {

void RegisterServiceTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
