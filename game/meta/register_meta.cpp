// Every component type of game/meta/; a new component of this folder is added here only.
#include "game/meta/register_meta.h"

#include "engine/core/reflection.h"
#include "game/meta/fortune_wheel.h"
#include "game/meta/items_store_manager.h"
#include "game/meta/money_manager.h"
#include "game/meta/skin_changer.h"
#include "game/meta/snap_scrolling.h"
#include "game/meta/simple_character_chooser.h"

namespace game {

void RegisterMetaTypes(engine::TypeRegistry& r) {
  r.Add<MoneyManager>("MoneyManager");
  r.Add<SkinChanger>("SkinChanger");
  r.Add<SimpleCharacterChooser>("vuborpersonaja");
  r.Add<SnapScrolling>("SnapScrolling");
  r.Add<SnapScrolling2>("SnapScrolling2");
  r.Add<FortuneWheel>("FortuneWheel");
  r.Add<ItemsStoreManager>("ItemsStoreManager");
}

}  // namespace game
