// Component types of game/items/; a new component of this folder is added here only.
#include "game/items/register_items.h"

#include "engine/core/reflection.h"
#include "game/items/character_items.h"
#include "game/items/consumables.h"
#include "game/items/health.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/item_spawners.h"

namespace game {

void RegisterItemTypes(engine::TypeRegistry& r) {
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
}

}  // namespace game
