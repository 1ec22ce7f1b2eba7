#pragma once
// The player's item store, a component of every character. Only the character this client owns
// loads the inventory from the preference store, takes items and writes it back; the copies on
// other players' characters stay empty and never write.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "game/items/item_types.h"

namespace engine {
class AudioClip;
class Transform;
}

namespace game {

class Inventory;
class Item;
class ItemScriptable;
class ItemSlot;

class CharacterItems : public engine::Component {
 public:
  /// The "Ammo" and "Battery" item templates a duplicate pistol or flashlight turns into.
  engine::TemplateRef _ammoTemplate, _batteryTemplate;
  /// Heard where an item was taken from, on the taker's client.
  const engine::AudioClip* pickupClip = nullptr;
  /// The store's slots (content); their number is the number of persisted slots.
  std::vector<engine::Handle<ItemSlot>> _items;
  /// Returned by GetHandTransform.
  engine::Handle<engine::Transform> _hand;
  /// Every definition the save format can name.
  std::vector<const ItemScriptable*> _itemPool;
  /// Authoring value; nothing uses it.
  engine::Handle<engine::GameObject> _addedItem;

  /// First definition of the pool with this id, or null.
  const ItemScriptable* GetItemFromPool(int id) const;
  /// Slot i, or null outside the list.
  ItemSlot* GetItemSlot(int i) const;
  int slotCount() const { return static_cast<int>(_items.size()); }
  /// Copies definition and numbers of `slot` into slot i.
  void ParseInventory(int i, const ItemSlot& slot);
  /// Writes every slot to the preference store (the local player's store only).
  void SaveInventory();
  /// Some slot holds a key of this colour.
  bool FindKey(KeyType type) const;
  /// Empties the first slot holding a key of this colour and saves; nothing when there is none.
  void RemoveKey(KeyType type);
  engine::Transform* GetHandTransform() const { return _hand.get(); }

  /// Takes an item the player tapped (or a template's item). A networked world item is first
  /// asked of the room host, so that of two players reaching for it only one gets it; a
  /// template's item goes straight to TakeItem.
  void AddItem(Item* item);
  /// The pickup rules: true when the item was taken (stored, stacked, refuelled or converted),
  /// false when it stays in the world.
  bool TakeItem(Item& item);
  /// Whether TakeItem would take the item now.
  bool WouldTake(const Item& item) const;

  /// This store belongs to the character this client owns.
  bool IsLocal() const;
  /// The local store has read the preference store (panels bind only after that).
  bool loaded() const { return _loaded; }
  /// The level panel that copies this store; told of every change the store makes itself.
  void BindPanel(Inventory* panel);

  void Start() override;
  static void Register(engine::TypeBuilder<CharacterItems>& t);

 private:
  enum class Pickup { Refuse, ToAmmo, ToBattery, Refuel, Stack, NewSlot, Full };
  struct Plan {
    Pickup kind = Pickup::Refuse;
    ItemSlot* slot = nullptr;
  };
  Plan PlanPickup(const Item& item) const;
  ItemSlot* FirstWhere(bool (*match)(const ItemSlot&, const ItemScriptable&), const ItemScriptable& d) const;
  /// Saves, then brings the bound panel up to date, so no later write-back from it undoes this.
  void Changed();

  bool _loaded = false;
  engine::Handle<Inventory> _panel;
};

}  // namespace game
