// Component types of game/items/; a new component of this folder is added here only.
#include "game/items/register_items.h"

#include "engine/core/reflection.h"
#include "game/items/carried_drop.h"
#include "game/items/carried_grab.h"
#include "game/items/carried_rest.h"
#include "game/items/character_items.h"
#include "game/items/consumables.h"
#include "game/items/health.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/item_spawners.h"
#include "game/items/weapon_pick.h"

namespace game {

void RegisterItemTypes(engine::TypeRegistry& r) {
  // This one is an asset, not a component, but it is registered in the same list.
  r.Add<ItemScriptable>("ItemScriptable");
  r.Add<Item>("Item");
  r.Add<Health>("Health");
  r.Add<consumables>("consumables");
  r.Add<ItemSlot>("ItemSlot");
  r.Add<CharacterItems>("CharacterItems");
  r.Add<Inventory>("Inventory");
  r.Add<SpawnItems>("SpawnItems");
  r.Add<SpawnFlashLight>("SpawnFlashLight");
  r.Add<SpawnKeys>("SpawnKeys");
  r.Add<GunManager>("GunManager");
  r.Add<gunmanager1>("gunmanager1");
  r.Add<gunmanager2>("gunmanager2");
  r.Add<drop>("drop");
  r.Add<drop1>("drop1");
  r.Add<drop2>("drop2");
  r.Add<WeaponPick>("WeaponPick");
  r.Add<CarriedRest>("CarriedRest");
  // The string is given by hand and does not follow the C++ class name. Scenes refer to types by
  // such names, so renaming a class can leave its string alone, while changing a string means
  // changing the content that uses it. This type shares its header with WeaponPick.
  r.Add<pickup>("pickup");
}

}  // namespace game
