// The pickup rules of the player's item store.
#include <algorithm>
#include <cstdint>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "game/items/character_items.h"
#include "game/player/action_cue.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/template_items.h"

namespace game {

// Returns the first match in store order and skips handles that no longer resolve. The matcher is
// a plain function pointer, so the lambdas passed in cannot capture, and the definition travels as
// an argument instead.
ItemSlot* CharacterItems::FirstWhere(bool (*match)(const ItemSlot&, const ItemScriptable&),
                                     const ItemScriptable& d) const {
  for (const auto& h : _items)
    if (ItemSlot* s = h.get(); s && match(*s, d)) return s;
  return nullptr;
}

// Decides what a pickup would do without changing anything, which lets WouldTake, AddItem and
// TakeItem share one set of rules. The order of the tests is part of the rules: duplicates by
// name, lamp refuel, stacking, a free slot, then full.
CharacterItems::Plan CharacterItems::PlanPickup(const Item& item) const {
  const ItemScriptable* d = item.ItemTemplate;
  if (!item.IsCollectable || !d) return {};
  auto sameName = [](const ItemSlot& s, const ItemScriptable& d) { return s.Item && s.Item->ItemName == d.ItemName; };
  auto sameItem = [](const ItemSlot& s, const ItemScriptable& d) { return s.Item == &d; };
  auto empty = [](const ItemSlot& s, const ItemScriptable&) { return s.empty(); };
  const std::string& name = d->ItemName;
  // Tested before the lamp rule, so a second flashlight turns into a battery even if its
  // definition has type Lamp.
  if ((name == items::kPistol || name == items::kFlashLight || name == items::kKnife) && FirstWhere(sameName, *d)) {
    if (name == items::kPistol) return {Pickup::ToAmmo};
    if (name == items::kFlashLight) return {Pickup::ToBattery};
    return {};  // one knife is enough; the second stays where it lies
  }
  if (d->Type == ItemType::Lamp)
    if (ItemSlot* s = FirstWhere(sameName, *d)) return {Pickup::Refuel, s};
  if (d->IsStackable)
    if (ItemSlot* s = FirstWhere(sameItem, *d)) return {Pickup::Stack, s};
  if (ItemSlot* s = FirstWhere(empty, *d)) return {Pickup::NewSlot, s};
  return {Pickup::Full};
}

bool CharacterItems::WouldTake(const Item& item) const {
  Pickup k = PlanPickup(item).kind;
  return k != Pickup::Refuse && k != Pickup::Full;
}

// A networked item is only requested here, and only if the plan finds a use for it; the store
// itself is not filled by this call. An item without a network identity is taken on the spot.
void CharacterItems::AddItem(Item* item) {
  if (!item || !IsLocal()) return;
  if (!item->networked()) {
    TakeItem(*item);
    return;
  }
  Pickup k = PlanPickup(*item).kind;
  if (k == Pickup::Full) SaveInventory();
  if (k == Pickup::Refuse || k == Pickup::Full) return;
  item->RequestPickup();
}

namespace {
// Adds in 64 bits, so two large counts cannot overflow before the clamp. A negative sum ends at 0:
// 3 + -5 gives 0.
int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, 0, items::kMaxSlotValue));
}
// A name without a lamp time leaves the slot's seconds as they were.
void SetLampTime(ItemSlot& slot, const ItemScriptable& d) {
  if (auto seconds = items::LampSeconds(d.ItemName)) slot.TimeLeft = *seconds;
}
}  // namespace

// Plans afresh instead of relying on an earlier answer, because the store may have changed since
// the item was requested. True means the item was used up, false that it stays.
bool CharacterItems::TakeItem(Item& item) {
  if (!IsLocal()) return false;
  Plan plan = PlanPickup(item);
  const ItemScriptable& d = *item.ItemTemplate;  // every plan but Refuse has one
  switch (plan.kind) {
    case Pickup::Refuse:
      return false;
    case Pickup::Full:
      Changed();
      return false;
    case Pickup::ToAmmo:
    case Pickup::ToBattery: {
      // The duplicate goes first, then the template's item runs through the same rules as any
      // other pickup. `d` stays usable because it refers to the shared definition, not to the
      // destroyed object. The nested result does not alter the return value, since the original is
      // already gone.
      item.DestroyItem();
      const engine::TemplateRef& tpl = plan.kind == Pickup::ToAmmo ? _ammoTemplate : _batteryTemplate;
      if (Item* converted = TemplateItem(world(), tpl))
        TakeItem(*converted);
      else
        world().log().Warning(name() + ": no item template to turn a duplicate " + d.ItemName + " into");
      Changed();
      return true;
    }
    case Pickup::Refuel:
      // Refuelling sets the lamp's full time and does not add to it: a lamp with 10 seconds left
      // ends with the same time as an empty one.
      SetLampTime(*plan.slot, d);
      if (Inventory* panel = _panel.get()) {
        // The panel knows slots by index, so the slot pointer is turned back into its position in
        // `_items`; the third slot gives 2.
        auto at = std::find_if(_items.begin(), _items.end(), [&](const auto& h) { return h.get() == plan.slot; });
        panel->LampRefuelled(static_cast<int>(at - _items.begin()), plan.slot->TimeLeft);
      }
      break;
    case Pickup::Stack:
      plan.slot->Amount = SaturatingAdd(plan.slot->Amount, item.Amount);
      break;
    case Pickup::NewSlot:
      // An emptied slot keeps its old numbers, so those that matter for the new item are
      // overwritten here: the amount for all, rounds for guns, seconds for lamps.
      plan.slot->Item = &d;
      plan.slot->Amount = std::clamp(item.Amount, 0, items::kMaxSlotValue);
      if (d.Type == ItemType::Gun) plan.slot->AmmoInGun = items::kRoundsPerLoad;
      if (d.Type == ItemType::Lamp) SetLampTime(*plan.slot, d);
      break;
  }
  // The sound needs the item's position, so it is started before DestroyItem below.
  if (pickupClip) engine::AudioSource::PlayClipAtPoint(world(), pickupClip, item.transform()->position(), 0.7f);
  ShowActionCue(world(), d.Icon, "");
  item.DestroyItem();
  Changed();
  return true;
}

}  // namespace game
