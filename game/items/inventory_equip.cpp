// The held item: equipping a slot's item into the local player's hand, putting it away, and
// the item used up in the hand.
#include "engine/core/world.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/items/hand_rig.h"
#include "game/items/health_access.h"
#include "game/items/held_parts.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "platform/npc/monster_agent.h"

namespace game {

namespace {
// Applies to a ghost reached through HealthAccess; a MonsterAgent goes back to its own kFullHealth
// instead.
constexpr float kRestoredGhostHealth = 100.f;

// At 1 the arm is pulled to the hand target, at 0 the constraint no longer moves it there. The
// constraint must exist, while the rig above it may be null.
void SetRigWeights(const HandRig& rig, float w) {
  rig.constraint->hintWeight = w;
  if (rig.rig) rig.rig->weight = w;
  rig.constraint->targetPositionWeight = w;
  rig.constraint->targetRotationWeight = w;
}

// The held object and two levels of children take the hand's layer; deeper ones keep theirs.
void TakeLayer(engine::Transform* t, int layer, int depth) {
  t->gameObject()->set_layer(layer);
  if (depth == 0) return;
  for (engine::Transform* c : t->children()) TakeLayer(c, layer, depth - 1);
}
}  // namespace

// An item whose destruction is already pending counts as not held, even while the handle still
// resolves, so no caller reads from or equips over a dying object.
Item* Inventory::HeldItem() const {
  Item* i = _equipedItem.get();
  return i && !i->destroyPending() && !i->gameObject()->destroyPending() ? i : nullptr;
}

HeldItemAccess* Inventory::GetEquipedItem() { return HeldItem(); }

void Inventory::ShowHeldDisplays(bool lamp, bool gun) {
  if (engine::Slider* s = _timeLeft.get()) s->gameObject()->SetActive(lamp);
  if (engine::Text* t = _ammoLeft.get())
    if (engine::Transform* p = t->transform()->parent()) p->gameObject()->SetActive(gun);
}

// Changes the panel's slot only; SavePlayerInventory must follow to carry the numbers into the
// store. Items other than lamps and guns have nothing to write back.
void Inventory::WriteBackHeld() {
  Item* held = HeldItem();
  ItemSlot* slot = EquipedSlot.get();
  if (!held || !slot || !held->ItemTemplate) return;
  if (held->ItemTemplate->Type == ItemType::Lamp)
    if (auto* lamp = dynamic_cast<HeldLamp*>(held)) slot->TimeLeft = lamp->GetTimeLeft();
  if (held->ItemTemplate->Type == ItemType::Gun)
    if (auto* gun = dynamic_cast<HeldGun*>(held)) slot->AmmoInGun = gun->GetAmmo();
}

void Inventory::EquipSlot() {
  ItemSlot* slot = _selectedSlot.get();
  if (_isMenu || !slot || !slot->Item || !slot->Item->IsEquipable) return;
  const ItemScriptable& d = *slot->Item;
  HandRig rig;
  if (!FindLocalHandRig(world(), rig)) {
    world().log().Warning("inventory: the local player has no hand to hold " + d.ItemName);
    return;
  }
  if (!d.ItemObjectTemplate) {
    world().log().Warning("inventory: " + d.ItemName + " has no object to hold");
    return;
  }
  Item* previous = HeldItem();
  if (previous) {
    // Has to run while EquipedSlot still names the old slot. With a lamp at 120 seconds held from
    // slot 0 and slot 2 selected, the 120 goes into slot 0; after the reassignment below it would
    // land in slot 2.
    WriteBackHeld();
    SavePlayerInventory();
    ShowHeldDisplays(false, false);
  }
  EquipedSlot = slot;
  // The resting position is read only when the hand was empty. During a swap the target still
  // stands at the previous item's HandPos, and ReleaseHand would later restore that instead.
  if (!previous)
    _defaultPos = rig.target->localPosition();
  else
    previous->DestroyItem();
  engine::Transform* hand = rig.hand();
  _playerHand = hand ? hand->gameObject() : nullptr;
  SetRigWeights(rig, 1.f);

  // The holder's view id travels as the first instantiation value; Item::OnNetworkInstantiate
  // looks up the rig by it on each client and parents the object to that hand. The zero position
  // passed here is replaced by ItemPos.
  net::NetworkView* holder = rig.view();
  std::vector<engine::Value> data{engine::Value(static_cast<std::int32_t>(holder ? holder->viewID() : 0))};
  engine::GameObject* obj = net::Replication::Of(world()).Instantiate(
      d.ItemObjectTemplate.name, engine::Vector3::zero(), engine::Quaternion::identity(), 0, std::move(data));
  Item* item = obj ? obj->GetComponent<Item>() : nullptr;
  _equipedObject = obj;
  _equipedItem = item;
  if (!item) {
    world().log().Warning("inventory: " + d.ItemName + "'s held object has no item");
    return;
  }
  item->InventoryManager = this;
  item->IsNotCollectable();

  if (d.Type == ItemType::Lamp) {
    ShowHeldDisplays(true, false);
    if (auto* lamp = dynamic_cast<HeldLamp*>(item)) {
      // The spawned object is new, so the seconds come from the slot; a swap or unequip has stored
      // them there.
      lamp->SetTimeLeft(slot->TimeLeft);
      lamp->SetTimeLeftSlider(_timeLeft.get());
    }
  } else if (d.Type == ItemType::Gun) {
    ShowHeldDisplays(false, true);
    if (auto* gun = dynamic_cast<HeldGun*>(item)) {
      gun->SetAmmo(slot->AmmoInGun);
      gun->SetAmmoLeftText(_ammoLeft.get());
    }
  }
  if (auto* box = obj->GetComponent<engine::BoxCollider>()) box->set_enabled(false);
  obj->transform()->set_localEulerAngles(d.ItemRot);
  obj->transform()->set_localPosition(d.ItemPos);
  if (hand) TakeLayer(obj->transform(), hand->gameObject()->layer(), 2);
  rig.target->set_localPosition(d.HandPos);
  rig.target->set_localEulerAngles(d.HandRot);
  // A lamp gets one use, without a target, as part of equipping, after its seconds and slider have
  // been set.
  if (d.Type == ItemType::Lamp) item->UseItem(nullptr);
  if (d.Type == ItemType::Gun)
    if (auto* gun = dynamic_cast<HeldGun*>(item)) gun->UpdateUI();
  SetShown(_useButtonGameUI, true);
}

// Neither writes back nor saves, so callers that want to keep the lamp's seconds or the gun's
// rounds must do so first. EquipedSlot stays set.
void Inventory::ReleaseHand() {
  if (Item* held = HeldItem()) held->DestroyItem();
  _equipedItem = nullptr;
  HandRig rig;
  if (FindLocalHandRig(world(), rig)) {
    rig.target->set_localPosition(_defaultPos);
    SetRigWeights(rig, 0.f);
  }
  SetShown(_useButtonGameUI, false);
  // Putting the item away lets the ghost recover, whatever was held.
  engine::GameObject* ghost = world().FindWithTag("Ghost");
  // A MonsterAgent takes precedence; otherwise the first component offering HealthAccess is
  // restored and the search stops.
  if (auto* agent = ghost ? ghost->GetComponent<npc::MonsterAgent>() : nullptr) {
    if (!agent->dead()) agent->CurrentHealth = npc::MonsterAgent::kFullHealth;  // a dead ghost stays at 0
  } else if (ghost) {
    for (engine::Component* c : ghost->GetComponents<engine::Component>())
      if (auto* health = dynamic_cast<HealthAccess*>(c)) {
        health->SetCurrentHealth(kRestoredGhostHealth);
        break;
      }
  }
}

// The order matters: the numbers are read from the held object, then saved, and only then is the
// object destroyed. A lamp equipped at 300 seconds and put away at 240 leaves 240 in its slot.
void Inventory::UnequipSlot() {
  if (!HeldItem()) return;
  WriteBackHeld();
  ShowHeldDisplays(false, false);
  SavePlayerInventory();
  ReleaseHand();
}

// The store's index is used directly as the panel's. EquipedSlot outlives an unequip, so a match
// alone does not mean a lamp is held; with an empty hand the cast gives null and nothing happens.
void Inventory::LampRefuelled(int slotIndex, int seconds) {
  if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= _slots.size()) return;
  if (EquipedSlot.get() != _slots[static_cast<std::size_t>(slotIndex)].get()) return;
  if (auto* lamp = dynamic_cast<HeldLamp*>(HeldItem())) lamp->SetTimeLeft(seconds);
}

// Skips the write-back because the slot is emptied anyway. Emptying comes before the save so that
// the store loses the item too.
void Inventory::DestroyEquipedItem() {
  if (ItemSlot* slot = EquipedSlot.get()) slot->Empty();
  ReleaseHand();
  SavePlayerInventory();
  UpdateQuickSlots();
}

}  // namespace game
