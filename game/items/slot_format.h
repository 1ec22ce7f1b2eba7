#pragma once
// The inventory as the preference store keeps it: four integers per slot index i,
// "SlotItemID" + i, "SlotAmount" + i, "SlotAmmo" + i and "SlotTimeLeft" + i. The menu panel and
// the player's item store read and write the same keys.
#include <vector>

namespace engine {
class World;
}

namespace game {

class ItemScriptable;
class ItemSlot;

/// The first definition of `pool` with id `id`; null for 0 or an unknown id.
const ItemScriptable* FindInPool(const std::vector<const ItemScriptable*>& pool, int id);

/// Reads slot `i` into `slot`. An unknown id gives an empty slot with its numbers still read.
/// A slot that holds an item gets its numbers clamped to 0..kMaxSlotValue (with a warning), so a
/// damaged store never yields a negative stack. With `markEmpty` an id of 0 is written back as 0,
/// so the key exists afterwards (the item store does this; the menu panel writes nothing).
void LoadSlot(engine::World& world, int i, const std::vector<const ItemScriptable*>& pool, ItemSlot& slot,
              bool markEmpty);

/// Writes slot `i`: its id (0 when empty), amount, rounds and seconds, in that order.
void SaveSlot(engine::World& world, int i, const ItemSlot& slot);

}  // namespace game
