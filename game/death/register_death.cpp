// Component types of game/death/ (none yet); a new component of this folder is added here only.
#include "game/death/register_death.h"

namespace game {

void RegisterDeathTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
