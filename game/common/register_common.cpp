// Component types of game/common/ (none yet); a new component of this folder is added here only.
#include "game/common/register_common.h"

namespace game {

void RegisterCommonTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
