/*
 * Moves one slot at a time between the preference store and an ItemSlot. Only the numeric id of a
 * definition is stored, so loading needs a pool to turn it back into a pointer. Numbers of a held
 * item are brought into range on the way in, while saving writes them exactly as the slot has
 * them.
 */
#include "game/items/slot_format.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"

namespace game {

// The early return matters because a definition whose ItemID was left at its default of 0 would
// otherwise match every empty slot. Null pool entries are skipped.
const ItemScriptable* FindInPool(const std::vector<const ItemScriptable*>& pool, int id) {
  if (id == 0) return nullptr;
  for (const ItemScriptable* d : pool)
    if (d && d->ItemID == id) return d;
  return nullptr;
}

namespace {
// Corrects the value in memory only and warns when it changed: -3 is read as 0 and 120000 as
// 99999, while the stored key keeps its old number.
int Clamped(engine::World& world, const prefs::IntKey& key, int v) {
  int c = std::clamp(v, 0, items::kMaxSlotValue);
  if (c != v)
    world.log().Warning("inventory: " + key.name() + " holds " + std::to_string(v) + ", read as " +
                        std::to_string(c));
  return c;
}
}  // namespace

void LoadSlot(engine::World& world, int i, const std::vector<const ItemScriptable*>& pool, ItemSlot& slot,
              bool markEmpty) {
  engine::Preferences& p = world.prefs();
  int id = prefs::SlotItemID[i].Get(p);
  if (id == 0 && markEmpty) prefs::SlotItemID[i].Set(p, 0);
  slot.Item = FindInPool(pool, id);
  slot.Amount = prefs::SlotAmount[i].Get(p);
  slot.AmmoInGun = prefs::SlotAmmo[i].Get(p);
  slot.TimeLeft = prefs::SlotTimeLeft[i].Get(p);
  // An empty slot's numbers are inert and kept as stored; a held stack must be sane.
  if (slot.Item) {
    slot.Amount = Clamped(world, prefs::SlotAmount[i], slot.Amount);
    slot.AmmoInGun = Clamped(world, prefs::SlotAmmo[i], slot.AmmoInGun);
    slot.TimeLeft = Clamped(world, prefs::SlotTimeLeft[i], slot.TimeLeft);
  }
}

void SaveSlot(engine::World& world, int i, const ItemSlot& slot) {
  engine::Preferences& p = world.prefs();
  prefs::SlotItemID[i].Set(p, slot.Item ? slot.Item->ItemID : 0);
  prefs::SlotAmount[i].Set(p, slot.Amount);
  prefs::SlotAmmo[i].Set(p, slot.AmmoInGun);
  prefs::SlotTimeLeft[i].Set(p, slot.TimeLeft);
}

}  // namespace game
