// Component types of game/level/ (none yet); a new component of this folder is added here only.
#include "game/level/register_level.h"

namespace game {

void RegisterLevelTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
