#pragma once
// The item store of the menu: offers of items for currency, bought into the player's inventory.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/meta/meta_records.h"

namespace game {

class Inventory;

class ItemsStoreManager : public engine::Component {
 public:
  /// The player's inventory (the menu's panel).
  engine::Handle<Inventory> _inventory;
  /// The offers; a store button buys the one at its index.
  std::vector<StoreSlot> _storeSlots;

  /// Buys offer `key` when it is allowed, fits the inventory whole and is affordable; a refused
  /// purchase changes nothing.
  void BuyItem(int key);
  /// Whether every item of `slot` finds room, each in the inventory as it would be after the
  /// items before it were added.
  bool Fits(const StoreSlot& slot) const;

  static void Register(engine::TypeBuilder<ItemsStoreManager>& t);
};

}  // namespace game
