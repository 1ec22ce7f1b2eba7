/*
 * Holds one slot's contents, draws them on its child objects and passes pointer presses to the
 * panel. Data and picture are separate: copying or emptying a slot redraws nothing, so Draw has to
 * follow any change that should be seen. A press reaches the panel only through the stored handle,
 * which Awake looks up for grid slots alone.
 */
#include "game/items/item_slot.h"

#include <string>

#include "engine/ui/graphic.h"
#include "game/items/inventory.h"
#include "game/items/item_scriptable.h"

namespace game {

// Flags, quick slot number and panel handle stay as they are, because they say where a slot sits
// and not what it holds.
void ItemSlot::CopyFrom(const ItemSlot& other) {
  Item = other.Item;
  Amount = other.Amount;
  AmmoInGun = other.AmmoInGun;
  TimeLeft = other.TimeLeft;
}

void ItemSlot::Draw() {
  engine::Transform* t = transform();
  // Missing children are tolerated, so a slot with only an icon can be drawn too.
  engine::GameObject* icon = t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
  engine::GameObject* count = t->childCount() > 1 ? t->GetChild(1)->gameObject() : nullptr;
  if (icon) {
    icon->SetActive(Item != nullptr);
    if (Item)
      if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = Item->Icon;
  }
  if (count) {
    // The count depends on the definition and not on the number, so a stackable item with one unit
    // still shows "1".
    bool shown = Item && Item->IsStackable;
    count->SetActive(shown);
    if (shown)
      if (auto* text = count->GetComponent<engine::Text>()) text->text = std::to_string(Amount);
  }
}

void ItemSlot::Awake() {
  if (!IsInventorySlot) return;
  engine::Transform* container = transform()->parent();
  engine::Transform* panel = container ? container->parent() : nullptr;
  if (panel) InventoryManager = panel->gameObject()->GetComponent<Inventory>();
}

void ItemSlot::OnPointerDown(engine::PointerEventData&) {
  if (IsInventorySlot)
    if (Inventory* panel = InventoryManager.get()) panel->SelectSlot(this);
  if (IsQuickSlot)
    if (Inventory* panel = InventoryManager.get()) panel->QuickSlot(QuickSlotNumber);
}

void ItemSlot::Register(engine::TypeBuilder<ItemSlot>& t) {
  t.field<&ItemSlot::Amount>("Amount")
      .field<&ItemSlot::Item>("Item")
      .field<&ItemSlot::AmmoInGun>("AmmoInGun")
      .field<&ItemSlot::TimeLeft>("TimeLeft")
      .field<&ItemSlot::IsInventorySlot>("IsInventorySlot")
      .field<&ItemSlot::IsQuickSlot>("IsQuickSlot")
      .field<&ItemSlot::QuickSlotNumber>("QuickSlotNumber")
      .field<&ItemSlot::InventoryManager>("InventoryManager");
}

}  // namespace game
