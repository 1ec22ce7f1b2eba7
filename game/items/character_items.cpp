/*
 * Holds a character's item slots and keeps the local player's in step with saved data and the
 * inventory panel. Start loads the slots on the owner's copy; afterwards Changed saves them all
 * and then notifies the bound panel. Other players' copies neither load nor save.
 */
#include "game/items/character_items.h"

#include "engine/core/world.h"
#include "engine/core/transform.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/slot_format.h"
#include "net/network_view.h"

namespace game {

const ItemScriptable* CharacterItems::GetItemFromPool(int id) const { return FindInPool(_itemPool, id); }

ItemSlot* CharacterItems::GetItemSlot(int i) const {
  // The range test comes before the cast, which would turn -1 into a huge index. An unset handle
  // also gives null, so callers check the result.
  return i >= 0 && i < slotCount() ? _items[static_cast<std::size_t>(i)].get() : nullptr;
}

// Copies into the existing slot and does not call Changed itself.
void CharacterItems::ParseInventory(int i, const ItemSlot& slot) {
  if (ItemSlot* s = GetItemSlot(i)) s->CopyFrom(slot);
}

void CharacterItems::SaveInventory() {
  // Without this, a remote character's slots would be written over the local player's save.
  if (!IsLocal()) return;
  for (int i = 0; i < slotCount(); ++i)
    if (ItemSlot* s = GetItemSlot(i)) SaveSlot(world(), i, *s);
}

namespace {
bool IsKeyOf(const ItemSlot& s, KeyType type) {
  return s.Item && s.Item->Type == ItemType::Key && s.Item->KeyType == type;
}
}  // namespace

bool CharacterItems::FindKey(KeyType type) const {
  for (const auto& h : _items)
    if (h && IsKeyOf(*h, type)) return true;
  return false;
}

void CharacterItems::RemoveKey(KeyType type) {
  for (const auto& h : _items)
    if (h && IsKeyOf(*h, type)) {
      // Only the first match goes: with two keys of one type, FindKey still returns true
      // afterwards.
      h->Empty();
      Changed();
      return;
    }
}

bool CharacterItems::IsLocal() const {
  auto* view = GetComponentInParent<net::NetworkView>();
  return view && view->IsMine();
}

void CharacterItems::BindPanel(Inventory* panel) { _panel = panel; }

void CharacterItems::Changed() {
  SaveInventory();
  if (Inventory* panel = _panel.get()) panel->StoreChanged();
}

void CharacterItems::Start() {
  if (!IsLocal()) return;
  for (int i = 0; i < slotCount(); ++i)
    if (ItemSlot* s = GetItemSlot(i)) LoadSlot(world(), i, _itemPool, *s, true);
  _loaded = true;
  // A level panel that refreshed before this character existed binds now.
  for (Inventory* panel : world().FindObjectsOfType<Inventory>(true))
    if (!panel->_isMenu && !panel->_playerInventory) panel->UpdateInfo();
}

void CharacterItems::Register(engine::TypeBuilder<CharacterItems>& t) {
  t.field<&CharacterItems::_ammoTemplate>("_ammoTemplate")
      .field<&CharacterItems::_batteryTemplate>("_batteryTemplate")
      .field<&CharacterItems::pickupClip>("pickupClip")
      .field<&CharacterItems::_items>("_items")
      .field<&CharacterItems::_hand>("_hand")
      .field<&CharacterItems::_itemPool>("_itemPool")
      .field<&CharacterItems::_addedItem>("_addedItem");
}

}  // namespace game
