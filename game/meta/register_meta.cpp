// Component types of game/meta/ (none yet); a new component of this folder is added here only.
#include "game/meta/register_meta.h"

namespace game {

void RegisterMetaTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
