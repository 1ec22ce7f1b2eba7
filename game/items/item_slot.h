#pragma once
// One inventory slot: a definition and its count, the rounds in a gun and the seconds left in a
// lamp. On a panel's slot object child 0 is the icon and child 1 (grid slots) the count text;
// the item store uses the same component as a plain record.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

class Inventory;
class ItemScriptable;

class ItemSlot : public engine::Component {
 public:
  /// Units held; emptying the slot leaves it, placing an item overwrites it.
  int Amount = 0;
  /// The definition held; null is an empty slot.
  const ItemScriptable* Item = nullptr;
  /// Rounds loaded in a gun.
  int AmmoInGun = 0;
  /// Seconds of light left in a lamp.
  int TimeLeft = 0;
  /// Part of a panel's grid: reports pointer presses to its panel.
  bool IsInventorySlot = false;
  bool IsQuickSlot = false;
  int QuickSlotNumber = 0;
  /// The panel it reports to: for grid slots the panel two levels up, for quick slots content.
  engine::Handle<Inventory> InventoryManager;

  bool empty() const { return Item == nullptr; }
  /// Drops the definition; the numbers stay.
  void Empty() { Item = nullptr; }
  /// Takes the definition and the three numbers of `other`.
  void CopyFrom(const ItemSlot& other);
  /// Shows the icon (child 0) and, for a stackable item, the count (child 1); hides both when empty.
  void Draw();

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& e) override;

  static void Register(engine::TypeBuilder<ItemSlot>& t);
};

}  // namespace game
