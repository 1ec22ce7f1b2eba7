// Component types of game/monsters/ (none yet); a new component of this folder is added here only.
#include "game/monsters/register_monsters.h"

namespace game {

void RegisterMonsterTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
