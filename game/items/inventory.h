#pragma once
// The inventory panel: the on-screen grid of slots with selection, quick slots, use, drop, the
// lookups other subsystems call, and the item held in the hand. The menu's panel reads and writes
// the preference store itself; the level's panel is a copy of the local player's item store,
// refreshed from it when enabled and whenever the store changes on its own (a pickup, a key
// used on a door), and written back into it after a use, a consumption, an equip and a drop.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"
#include "game/common/equipment_access.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class CharacterItems;
class Item;
class ItemScriptable;
class ItemSlot;
struct HandRig;

class Inventory : public engine::Component, public InventoryAccess {
 public:
  /// The local player character (level panel); found on the first refresh that can bind.
  engine::Handle<engine::GameObject> _player;
  engine::Handle<CharacterItems> _playerInventory;
  /// The held object's Item and the held object.
  engine::Handle<Item> _equipedItem;
  engine::Handle<engine::GameObject> _equipedObject;
  /// The panel slot whose item is held (kept after an unequip).
  engine::Handle<ItemSlot> EquipedSlot;
  /// The local player's hand bone.
  engine::Handle<engine::GameObject> _playerHand;
  /// Its children are the panel's slots.
  engine::Handle<engine::GameObject> _slotsObject;
  std::vector<engine::Handle<ItemSlot>> _slots;
  engine::Handle<ItemSlot> _selectedSlot;
  /// Shown while a lamp is held.
  engine::Handle<engine::Slider> _timeLeft;
  /// Shown (through its parent) while a gun is held.
  engine::Handle<engine::Text> _ammoLeft;
  engine::Handle<engine::GameObject> _useButton, _equipButton, _dropButton;
  /// The on-screen use button shown while something is held.
  engine::Handle<engine::GameObject> _useButtonGameUI;
  /// The hand IK target's local position before anything was held.
  engine::Vector3 _defaultPos;
  /// The menu's panel (content).
  bool _isMenu = false;
  /// Every definition the menu panel can restore.
  std::vector<const ItemScriptable*> _itemPool;
  std::vector<engine::Handle<ItemSlot>> _quickSlots;
  /// For quick slot n the panel slot bound to it.
  std::vector<engine::Handle<ItemSlot>> _quickSlotsSettedSlots;
  /// The buttons that bind the selected item to quick slot n.
  std::vector<engine::Handle<engine::GameObject>> _quickSlotsButtons;

  /// Refreshes the panel: from the preference store (menu) or from the local store (level).
  void UpdateInfo();
  void SelectSlot(ItemSlot* slot);
  /// Binds the selected slot to quick slot `number`.
  void SetQuickSlot(int number);
  /// Holds the item of the slot bound to quick slot `number`.
  void QuickSlot(int number);
  /// Redraws the slots and the quick slots after a slot was used up.
  void UpdateQuickSlots();
  /// Adds a template's or object's item (fortune wheel, item store); nothing is destroyed.
  void AddItem(Item* item);
  bool FindItemByName(const std::string& name) const;
  /// Total units under this name, in decimal ("0" when none).
  std::string CountItemByName(const std::string& name) const;
  /// Whether AddItem would find room for this definition.
  bool FindAvailableSlots(const ItemScriptable* item) const;
  /// Spends `amount` of the first slot with this name; a non-zero `timeLeft` refuels the held
  /// lamp, "Ammo" reloads the held gun.
  void FindAndConsumeItem(const std::string& name, int amount, int timeLeft = 0);
  /// Uses one unit of the selected slot (its template's use, then one unit less).
  void UseSlot();
  /// Empties the selected slot; nothing is left in the world.
  void DropItem();
  /// Writes the panel to the preference store, then refreshes.
  void SaveInventory();
  /// Copies the panel into the local store, which saves itself.
  void SavePlayerInventory();
  const ItemScriptable* GetItemFromPool(int id) const;

  // The held item.
  /// Holds the selected slot's item in the hand.
  void EquipSlot();
  /// Puts the held item away, writing its seconds or rounds back into its slot.
  void UnequipSlot() override;
  /// Store slot `slotIndex` was refuelled to `seconds` by a pickup: a lamp held from it burns on
  /// from there (its old seconds would otherwise be written back when it is put away).
  void LampRefuelled(int slotIndex, int seconds);
  /// The held item is used up: its slot is emptied and the hand released.
  void DestroyEquipedItem();
  HeldItemAccess* GetEquipedItem() override;
  /// The held object's Item, or null when nothing is held.
  Item* HeldItem() const;

  /// The local store changed on its own: copy it in, keeping the selection.
  void StoreChanged();

  void OnEnable() override;
  void Start() override;
  static void Register(engine::TypeBuilder<Inventory>& t);

 private:
  bool BindPlayer();
  void CopyFromStore();
  void SetShown(const engine::Handle<engine::GameObject>& go, bool shown);
  void ShowHeldDisplays(bool lamp, bool gun);
  void WriteBackHeld();
  void ReleaseHand();
  ItemSlot* FirstNamed(const std::string& name) const;
};

}  // namespace game
