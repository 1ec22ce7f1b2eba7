// Component types of game/items/ (none yet); a new component of this folder is added here only.
#include "game/items/register_items.h"

namespace game {

void RegisterItemTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
