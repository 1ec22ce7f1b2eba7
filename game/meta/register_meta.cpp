// Every component type of game/meta/; a new component of this folder is added here only.
#include "game/meta/register_meta.h"

#include "engine/core/reflection.h"
#include "game/meta/money_manager.h"

namespace game {

void RegisterMetaTypes(engine::TypeRegistry& r) { r.Add<MoneyManager>("MoneyManager"); }

}  // namespace game
