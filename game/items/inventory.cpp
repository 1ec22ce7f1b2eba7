/*
 * Fills the panel's slots, handles selection and edits, and writes the result out. A menu panel
 * loads its slots through LoadSlot; a level panel first binds to the local player's CharacterItems
 * and copies slots to and from it by index. Lookups and edits work on _slots, and an edit ends in
 * SaveInventory or SavePlayerInventory, because the next copy from the store would otherwise undo
 * it.
 */
#include "game/items/inventory.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/held_parts.h"
#include "game/items/item.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/slot_format.h"
#include "game/items/template_items.h"
#include "game/player/custom_character_controller.h"

namespace game {

namespace {
const engine::Color kSelected{0.f, 1.f, 0.f, 1.f};
const engine::Color kUnselected{1.f, 1.f, 1.f, 0.588f};

void Tint(ItemSlot* slot, engine::Color c) {
  if (!slot) return;
  if (auto* image = slot->GetComponent<engine::Image>()) image->color = c;
}

// Subtracts in 64 bits so that an extreme operand cannot overflow int: INT32_MIN minus 1 stays
// INT32_MIN. The result may be negative (3 - 5 gives -2), which is why callers test for <= 0.
int SaturatingSub(int a, int b) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} - b, INT32_MIN, INT32_MAX));
}
}  // namespace

const ItemScriptable* Inventory::GetItemFromPool(int id) const { return FindInPool(_itemPool, id); }

void Inventory::SetShown(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

bool Inventory::BindPlayer() {
  if (_player && _playerInventory) return true;
  engine::GameObject* me = FindLocalPlayer(world());
  CharacterItems* store = me ? me->GetComponent<CharacterItems>() : nullptr;
  // The store must have read the preference store first; until then the panel waits, and the
  // store refreshes every waiting panel once it has loaded.
  if (!store || !store->loaded()) return false;
  _player = me;
  _playerInventory = store;
  // Both handles are set before the store learns of this panel, so a StoreChanged arriving from
  // then on passes its _playerInventory check.
  store->BindPanel(this);
  if (auto* controller = me->GetComponent<CustomCharacterController>()) controller->SetInventory(this);
  return true;
}

// Needs a live _playerInventory, which both callers check first. Slot i of the panel pairs with
// slot i of the store; where the store has no such slot, the panel's keeps its contents and is
// just redrawn.
void Inventory::CopyFromStore() {
  CharacterItems* store = _playerInventory.get();
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    ItemSlot* slot = _slots[i].get();
    if (!slot) continue;
    if (ItemSlot* from = store->GetItemSlot(static_cast<int>(i))) slot->CopyFrom(*from);
    slot->Draw();
  }
}

// The slots are gathered from the children only while _slots is empty, so child order fixes the
// index used for the store and for saving. Children without an ItemSlot take no index.
void Inventory::UpdateInfo() {
  if (_slots.empty() && _slotsObject)
    for (engine::Transform* child : _slotsObject->transform()->children())
      if (auto* s = child->gameObject()->GetComponent<ItemSlot>()) _slots.emplace_back(s);
  if (_isMenu) {
    for (std::size_t i = 0; i < _slots.size(); ++i)
      if (ItemSlot* slot = _slots[i].get()) {
        LoadSlot(world(), static_cast<int>(i), _itemPool, *slot, false);
        slot->Draw();
      }
    return;
  }
  if (!BindPlayer()) return;  // no local player yet: unchanged until the store is ready
  CopyFromStore();
  // Selection follows the copy because the buttons depend on the slot's new item. A full refresh
  // moves the selection to the first slot, whereas StoreChanged keeps it.
  if (!_slots.empty()) SelectSlot(_slots[0].get());
}

void Inventory::StoreChanged() {
  if (_isMenu || !_playerInventory) return;
  CopyFromStore();
  // Re-selecting redraws the buttons for what the selected slot holds now.
  if (ItemSlot* s = _selectedSlot.get()) SelectSlot(s);
}

void Inventory::SelectSlot(ItemSlot* slot) {
  if (!slot) return;
  // The old tint is cleared before the new one is set, so selecting the same slot again leaves it
  // highlighted.
  Tint(_selectedSlot.get(), kUnselected);
  _selectedSlot = slot;
  Tint(slot, kSelected);
  if (_isMenu) {
    SetShown(_dropButton, true);
    return;
  }
  // A filled slot shows either the equip or the use button; an empty slot shows neither, nor the
  // quick slot buttons.
  bool equipable = slot->Item && slot->Item->IsEquipable;
  SetShown(_equipButton, equipable);
  SetShown(_useButton, slot->Item && !equipable);
  for (const auto& b : _quickSlotsButtons) SetShown(b, equipable);
}

// A stackable definition joins the first slot already holding it; anything else takes the first
// empty slot. With no room the item is not added, though the panel is still saved and refreshed.
void Inventory::AddItem(Item* item) {
  const ItemScriptable* d = item ? item->ItemTemplate : nullptr;
  if (!d) return;
  ItemSlot* target = nullptr;
  if (d->IsStackable)
    for (const auto& h : _slots)
      if (h && h->Item == d) {
        target = h.get();
        target->Amount = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{target->Amount} + item->Amount, 0, items::kMaxSlotValue));
        break;
      }
  if (!target) {
    for (const auto& h : _slots)
      if (h && h->empty()) {
        target = h.get();
        break;
      }
    if (!target) {
      SaveInventory();
      return;
    }
    target->Item = d;
    target->Amount = std::clamp(item->Amount, 0, items::kMaxSlotValue);
  }
  // Runs for a joined stack as well as for a new slot. A lamp name that LampSeconds does not know
  // leaves TimeLeft as it was.
  if (d->Type == ItemType::Gun) target->AmmoInGun = items::kRoundsPerLoad;
  if (d->Type == ItemType::Lamp)
    if (auto seconds = items::LampSeconds(d->ItemName)) target->TimeLeft = *seconds;
  SaveInventory();
}

ItemSlot* Inventory::FirstNamed(const std::string& name) const {
  for (const auto& h : _slots)
    if (h && h->Item && h->Item->ItemName == name) return h.get();
  return nullptr;
}

bool Inventory::FindItemByName(const std::string& name) const { return FirstNamed(name) != nullptr; }

std::string Inventory::CountItemByName(const std::string& name) const {
  std::int64_t sum = 0;
  for (const auto& h : _slots)
    if (h && h->Item && h->Item->ItemName == name) sum += h->Amount;
  return std::to_string(sum);
}

// Follows AddItem's search: a full panel still has room for a stackable definition it already
// holds. A null item counts empty slots only.
bool Inventory::FindAvailableSlots(const ItemScriptable* item) const {
  for (const auto& h : _slots)
    if (h && ((item && item->IsStackable && h->Item == item) || h->empty())) return true;
  return false;
}

// Only the first matching slot is charged: taking 5 from a slot of 3 gives -2 and empties it. The
// store is written even when no slot matched.
void Inventory::FindAndConsumeItem(const std::string& name, int amount, int timeLeft) {
  if (_isMenu) return;
  if (ItemSlot* slot = FirstNamed(name)) {
    slot->Amount = SaturatingSub(slot->Amount, amount);
    Item* held = HeldItem();
    if (timeLeft != 0) {
      // The seconds go to the slot and to the lamp, since WriteBackHeld later copies the lamp's
      // count over the slot's.
      if (EquipedSlot) EquipedSlot->TimeLeft = timeLeft;
      if (auto* lamp = dynamic_cast<HeldLamp*>(held)) lamp->SetTimeLeft(timeLeft);
      if (held) held->UseItem(nullptr);
    }
    if (name == items::kAmmo) {
      if (EquipedSlot) EquipedSlot->AmmoInGun = items::kRoundsPerLoad;
      if (auto* gun = dynamic_cast<HeldGun*>(held)) gun->SetAmmo(items::kRoundsPerLoad);
    }
    if (slot->Amount <= 0) slot->Empty();
    UpdateQuickSlots();
  }
  SavePlayerInventory();
}

void Inventory::UseSlot() {
  ItemSlot* slot = _selectedSlot.get();
  if (_isMenu || !slot || slot->empty()) return;
  // The use comes before the slot can be emptied, as the template is reached through slot->Item.
  if (Item* use = TemplateItem(world(), slot->Item->ItemObjectTemplate)) use->UseItem(nullptr);
  slot->Amount = SaturatingSub(slot->Amount, 1);
  if (slot->Amount <= 0) slot->Empty();
  SavePlayerInventory();
}

// EquipedSlot survives an unequip, so matching it is not enough and HeldItem must confirm
// something is in the hand. ReleaseHand is called rather than UnequipSlot, which would write
// seconds or rounds into the slot just emptied.
void Inventory::DropItem() {
  ItemSlot* slot = _selectedSlot.get();
  if (!slot) return;
  // A dropped item is gone, from the hand as well.
  bool heldDropped = !_isMenu && slot == EquipedSlot.get() && HeldItem();
  slot->Empty();
  if (heldDropped) ReleaseHand();
  SaveInventory();
}

void Inventory::SaveInventory() {
  // The level panel hands its slots to the store first, so the refresh below reads back what
  // was just written instead of undoing it.
  if (!_isMenu && BindPlayer())
    for (std::size_t i = 0; i < _slots.size(); ++i)
      if (ItemSlot* s = _slots[i].get()) _playerInventory->ParseInventory(static_cast<int>(i), *s);
  for (std::size_t i = 0; i < _slots.size(); ++i)
    if (ItemSlot* s = _slots[i].get()) SaveSlot(world(), static_cast<int>(i), *s);
  UpdateInfo();
}

// Writes one way, without a refresh, so the selection stays. It does not bind the player itself
// and relies on an earlier BindPlayer.
void Inventory::SavePlayerInventory() {
  CharacterItems* store = _playerInventory.get();
  if (!store) {
    world().log().Warning("inventory: no local player's store to write to");
    return;
  }
  for (std::size_t i = 0; i < _slots.size(); ++i)
    if (ItemSlot* s = _slots[i].get()) store->ParseInventory(static_cast<int>(i), *s);
  store->SaveInventory();
}

void Inventory::OnEnable() { UpdateInfo(); }

void Inventory::Start() {
  if (_isMenu) UpdateInfo();
}

}  // namespace game
