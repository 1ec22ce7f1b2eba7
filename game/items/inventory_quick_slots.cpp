// Quick slots: buttons that hold the item of the panel slot bound to them. Bindings live in
// memory only and start empty with every panel.
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/items/character_items.h"
#include "game/items/item.h"
#include "game/items/inventory.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"

namespace game {

namespace {
// The icon is the quick slot's first child; without children nothing is drawn. A null definition
// hides the icon and leaves its old sprite in place.
void ShowIcon(ItemSlot& quick, const ItemScriptable* d) {
  engine::Transform* t = quick.transform();
  if (t->childCount() == 0) return;
  engine::GameObject* icon = t->GetChild(0)->gameObject();
  icon->SetActive(d != nullptr);
  if (d)
    if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = d->Icon;
}
}  // namespace

// Records two things: the definition at binding time in quick->Item, and the panel slot itself.
// UpdateQuickSlots compares them later to tell whether the slot still holds that item. Binding an
// empty slot stores a null definition and hides the icon.
void Inventory::SetQuickSlot(int number) {
  if (number < 0 || number >= static_cast<int>(_quickSlots.size())) return;
  ItemSlot* quick = _quickSlots[static_cast<std::size_t>(number)].get();
  ItemSlot* selected = _selectedSlot.get();
  if (!quick || !selected) return;
  // Grows the list to match the quick slots and keeps earlier bindings; with three quick slots and
  // no binding yet, it goes from 0 to 3 entries, the new ones empty.
  if (_quickSlotsSettedSlots.size() < _quickSlots.size()) _quickSlotsSettedSlots.resize(_quickSlots.size());
  quick->Item = selected->Item;
  _quickSlotsSettedSlots[static_cast<std::size_t>(number)] = selected;
  ShowIcon(*quick, selected->Item);
}

// The range check uses the list of bindings, so while that list is empty every number is ignored.
void Inventory::QuickSlot(int number) {
  if (number < 0 || number >= static_cast<int>(_quickSlotsSettedSlots.size())) return;
  ItemSlot* bound = _quickSlotsSettedSlots[static_cast<std::size_t>(number)].get();
  if (!bound) return;
  // EquipSlot works on _selectedSlot, so the bound slot is put there first. What gets equipped is
  // whatever that slot holds now, not the definition stored in the quick slot, and EquipSlot
  // itself turns away an empty slot or an item that cannot be equipped.
  _selectedSlot = bound;
  EquipSlot();
}

void Inventory::UpdateQuickSlots() {
  for (const auto& h : _slots)
    if (ItemSlot* s = h.get()) s->Draw();
  // A quick slot keeps its definition but shows it only while its bound slot still holds it.
  for (std::size_t n = 0; n < _quickSlots.size(); ++n) {
    ItemSlot* quick = _quickSlots[n].get();
    if (!quick) continue;
    ItemSlot* bound = n < _quickSlotsSettedSlots.size() ? _quickSlotsSettedSlots[n].get() : nullptr;
    // If a bound lamp's slot is emptied, its Item no longer equals quick->Item and the icon
    // disappears. Because quick->Item is kept, the icon returns on a later call once the slot
    // holds the same definition again.
    ShowIcon(*quick, bound && bound->Item == quick->Item ? quick->Item : nullptr);
  }
}

// Fields and methods are registered under strings, so renaming a C++ member should leave its
// string alone for whatever refers to it by name.
void Inventory::Register(engine::TypeBuilder<Inventory>& t) {
  t.field<&Inventory::_player>("_player", engine::kDump)
      .field<&Inventory::_playerInventory>("_playerInventory", engine::kDump)
      .field<&Inventory::_equipedItem>("_equipedItem", engine::kDump)
      .field<&Inventory::_equipedObject>("_equipedObject", engine::kDump)
      .field<&Inventory::EquipedSlot>("EquipedSlot", engine::kDump)
      .field<&Inventory::_playerHand>("_playerHand", engine::kDump)
      .field<&Inventory::_slotsObject>("_slotsObject")
      .field<&Inventory::_slots>("_slots")
      .field<&Inventory::_selectedSlot>("_selectedSlot", engine::kDump)
      .field<&Inventory::_timeLeft>("_timeLeft")
      .field<&Inventory::_ammoLeft>("_ammoLeft")
      .field<&Inventory::_useButton>("_useButton")
      .field<&Inventory::_equipButton>("_equipButton")
      .field<&Inventory::_dropButton>("_dropButton")
      .field<&Inventory::_useButtonGameUI>("_useButtonGameUI")
      .field<&Inventory::_defaultPos>("_defaultPos", engine::kDump)
      .field<&Inventory::_isMenu>("_isMenu")
      .field<&Inventory::_itemPool>("_itemPool")
      .field<&Inventory::_quickSlots>("_quickSlots")
      .field<&Inventory::_quickSlotsSettedSlots>("_quickSlotsSettedSlots")
      .field<&Inventory::_quickSlotsButtons>("_quickSlotsButtons")
      .method<&Inventory::UpdateInfo>("UpdateInfo")
      .method<&Inventory::SetQuickSlot>("SetQuickSlot")
      .method<&Inventory::QuickSlot>("QuickSlot")
      .method<&Inventory::UseSlot>("UseSlot")
      .method<&Inventory::DropItem>("DropItem")
      .method<&Inventory::EquipSlot>("EquipSlot")
      .method<&Inventory::UnequipSlot>("UnequipSlot")
      .method<&Inventory::DestroyEquipedItem>("DestroyEquipedItem")
      .method<&Inventory::SaveInventory>("SaveInventory")
      .method<&Inventory::SavePlayerInventory>("SavePlayerInventory");
}

}  // namespace game
