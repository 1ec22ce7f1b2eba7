#include "game/meta/items_store_manager.h"

#include <string>

#include "engine/core/world.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/template_items.h"
#include "game/meta/money_manager.h"

namespace game {

bool ItemsStoreManager::Fits(const StoreSlot& slot) const {
  const Inventory* inventory = _inventory.get();
  if (!inventory) return false;
  // The slots' definitions as the purchase fills them, by the rules the inventory adds by: a
  // stackable item joins a slot of its own definition, anything else takes an empty slot. Testing
  // each item alone would pass two items for one free slot and lose the second after charging.
  std::vector<const ItemScriptable*> slots;
  for (const auto& h : inventory->_slots)
    if (h) slots.push_back(h->Item);
  for (const auto& tpl : slot.Items) {
    Item* item = TemplateItem(world(), tpl);
    const ItemScriptable* d = item ? item->ItemTemplate : nullptr;
    if (!d) continue;  // nothing would be added for it
    bool placed = false;
    if (d->IsStackable)
      for (const ItemScriptable* s : slots)
        if (s == d) placed = true;
    for (std::size_t k = 0; !placed && k < slots.size(); ++k)
      if (!slots[k]) {
        slots[k] = d;
        placed = true;
      }
    if (!placed) return false;
  }
  return true;
}

void ItemsStoreManager::BuyItem(int key) {
  if (key < 0 || static_cast<std::size_t>(key) >= _storeSlots.size()) {
    world().log().Warning("the store has no offer " + std::to_string(key));
    return;
  }
  Inventory* inventory = _inventory.get();
  if (!inventory) {
    world().log().Warning("the store has no inventory to fill");
    return;
  }
  const StoreSlot& slot = _storeSlots[static_cast<std::size_t>(key)];
  if (slot.CheckInventory && !slot.Items.empty()) {
    Item* first = TemplateItem(world(), slot.Items.front());
    if (first && first->ItemTemplate && inventory->FindItemByName(first->ItemTemplate->ItemName)) return;
  }
  if (!Fits(slot)) return;
  if (MoneyManager::coinsCount(world()) < slot.Cost) return;
  MoneyManager::AddCoins(world(), -slot.Cost);
  for (const auto& tpl : slot.Items)
    if (Item* item = TemplateItem(world(), tpl)) inventory->AddItem(item);
}

void ItemsStoreManager::Register(engine::TypeBuilder<ItemsStoreManager>& t) {
  t.field<&ItemsStoreManager::_inventory>("_inventory")
      .field<&ItemsStoreManager::_storeSlots>("_storeSlots")
      .method<&ItemsStoreManager::BuyItem>("BuyItem");
}

}  // namespace game
