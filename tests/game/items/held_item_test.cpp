// The held item on the holder's own client: equip, replace, put away, used up.
#include <gtest/gtest.h>

#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/ui/slider.h"
#include "game/items/hand_rig.h"
#include "game/items/inventory.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

// Equips, swaps and puts away items through the inventory panel and checks the object in the hand,
// the arm rig and the saved slot. Equipping creates an object under the rig's hand and hands it
// the slot's rounds or seconds. While it is held, the object's own counter is the current one, and
// it goes back to the store slot and the preferences when the item is replaced or put away. The
// outgoing object is gone after the next frame, so tests run Frame() before they count objects or
// expect a handle to be empty.
struct Held : ::testing::Test {
  void SetUp() override {
    room.Enter();
    panel = room.c().panel;
    ASSERT_TRUE(game::FindLocalHandRig(room.w(), rig));
  }
  // Follows the panel's own order, select and then equip. The result is null when nothing ends up
  // in the hand, and a dynamic_cast of it then yields null as well.
  game::Item* Equip(int s) {
    panel->SelectSlot(&room.PanelSlot(s));
    panel->EquipSlot();
    return panel->HeldItem();
  }
  // Exact comparison works because the weights are set to 0 or 1, not blended. The four must
  // agree, or the arm would be half posed.
  bool Weighted(float w) const {
    return rig.rig->weight == w && rig.constraint->hintWeight == w && rig.constraint->targetPositionWeight == w &&
           rig.constraint->targetRotationWeight == w;
  }
  // Counts every Item in the world, not just the one in the hand, so an object left over from a
  // swap would show up.
  int HeldObjects() { return static_cast<int>(room.w().FindObjectsOfType<game::Item>().size()); }
  ItemRoom room;
  game::Inventory* panel = nullptr;
  game::HandRig rig;
};

TEST_F(Held, ALampHangsInTheHandPosedLitAndShownWithItsSeconds) {
  room.Stock(0, "Torch");
  // The panel and the store each keep a record of the slot, so both get the same seconds.
  room.PanelSlot(0).TimeLeft = 444;
  room.StoreSlot(0).TimeLeft = 444;
  // Read before equipping, because equipping moves the target to the item's hold pose; the panel
  // must have kept this earlier position as the one to return to.
  engine::Vector3 before = rig.target->localPosition();
  auto* lamp = dynamic_cast<itemtest::TestLamp*>(Equip(0));
  ASSERT_NE(lamp, nullptr);
  engine::Transform* t = lamp->transform();
  EXPECT_EQ(t->parent(), rig.hand());
  EXPECT_LT((t->localPosition() - engine::Vector3(0.02f, 0.03f, 0.05f)).magnitude(), 1e-5f);
  EXPECT_LT((t->localEulerAngles() - engine::Vector3(0, 90, 0)).magnitude(), 1e-3f);
  // A held lamp must not be picked up again like one lying in the level, so it is not collectable
  // and its collider is off.
  EXPECT_FALSE(lamp->IsCollectable);
  EXPECT_FALSE(lamp->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(lamp->timeLeft, 444);
  EXPECT_EQ(lamp->slider, panel->_timeLeft.get());
  EXPECT_EQ(lamp->uses, 1) << "a lamp lights as soon as it is held";
  EXPECT_TRUE(panel->_timeLeft->gameObject()->activeSelf());
  // The ammo text's parent is checked, since the whole group around the text is hidden for a lamp.
  EXPECT_FALSE(panel->_ammoLeft->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(panel->_useButtonGameUI->activeSelf());
  EXPECT_TRUE(Weighted(1.f));
  EXPECT_EQ(panel->_defaultPos, before);
  EXPECT_LT((rig.target->localPosition() - engine::Vector3(0.2f, -0.1f, 0.4f)).magnitude(), 1e-5f);
  // The object and two levels below it take the hand's layer; deeper ones keep theirs.
  engine::Transform* model = t->GetChild(0);
  EXPECT_EQ(t->gameObject()->layer(), 9);
  EXPECT_EQ(model->gameObject()->layer(), 9);
  EXPECT_EQ(model->GetChild(0)->gameObject()->layer(), 9);
  EXPECT_EQ(model->GetChild(0)->GetChild(0)->gameObject()->layer(), 0);
  EXPECT_EQ(panel->GetEquipedItem(), lamp);
  EXPECT_FALSE(panel->GetEquipedItem()->IsGun());
}

TEST_F(Held, EquippingATorchOverAPistolSavesItsRoundsAndReplacesTheObject) {
  room.Stock(0, "Pistol");
  room.Stock(1, "Torch");
  room.PanelSlot(0).AmmoInGun = 5;
  auto* gun = dynamic_cast<itemtest::TestGun*>(Equip(0));
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->ammo, 5);
  EXPECT_EQ(gun->redraws, 1);
  EXPECT_EQ(gun->text, panel->_ammoLeft.get());
  EXPECT_TRUE(panel->GetEquipedItem()->IsGun());
  engine::Vector3 rest = panel->_defaultPos;
  // Changes the object alone; the slot still says 5. Equipping the torch has to carry the 2 back
  // to slot 0, which gives the preference key its final digit.
  gun->ammo = 2;
  // A handle, so that the pistol's destruction can be observed after the frame.
  engine::Handle<game::Item> old = gun;
  auto* torch = dynamic_cast<itemtest::TestLamp*>(Equip(1));
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(room.StoreSlot(0).AmmoInGun, 2);
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmmo0"), 2);
  EXPECT_EQ(torch->uses, 1);
  EXPECT_EQ(panel->_defaultPos, rest) << "the rest pose is taken only from an empty hand";
  room.Frame();
  EXPECT_FALSE(old);
  EXPECT_EQ(HeldObjects(), 1);
  EXPECT_EQ(panel->EquipedSlot.get(), &room.PanelSlot(1));
}

TEST_F(Held, PuttingALampAwayKeepsItsSecondsForTheNextHold) {
  room.Stock(0, "OilLamp");
  auto* lamp = dynamic_cast<itemtest::TestLamp*>(Equip(0));
  ASSERT_NE(lamp, nullptr);
  lamp->timeLeft = 123;
  panel->UnequipSlot();
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_EQ(room.StoreSlot(0).TimeLeft, 123);
  EXPECT_EQ(room.w().prefs().GetInt("SlotTimeLeft0"), 123);
  // The weights fall to 0 and the target returns to its rest position, so the next equip again
  // starts from an empty hand's pose.
  EXPECT_TRUE(Weighted(0.f));
  EXPECT_EQ(rig.target->localPosition(), panel->_defaultPos);
  EXPECT_FALSE(panel->_useButtonGameUI->activeSelf());
  EXPECT_FALSE(panel->_timeLeft->gameObject()->activeSelf());
  room.Frame();
  EXPECT_EQ(HeldObjects(), 0);
  auto* again = dynamic_cast<itemtest::TestLamp*>(Equip(0));
  ASSERT_NE(again, nullptr);
  // The new object starts from the saved 123 seconds, not from a full lamp.
  EXPECT_EQ(again->timeLeft, 123);
  EXPECT_EQ(panel->EquipedSlot.get(), &room.PanelSlot(0));
}

TEST_F(Held, PuttingAnythingAwayRestoresTheGhost) {
  engine::GameObject* ghost = room.w().CreateObject("Weeper(Clone)");
  ghost->set_tag("Ghost");
  auto* health = ghost->AddComponent<itemtest::TestHealth>();
  // Well below 100, so the restored value cannot be mistaken for the starting one. A knife is used
  // to show that the item need not be a lamp.
  health->current = 30;
  room.Stock(0, "Knife");
  Equip(0);
  panel->UnequipSlot();
  EXPECT_FLOAT_EQ(health->current, 100);
}

TEST_F(Held, EquippingTheHeldSlotAgainMakesAFreshObject) {
  room.Stock(0, "Lighter");
  engine::Handle<game::Item> first = Equip(0);
  game::Item* second = Equip(0);
  // Compared before the next frame, while the first object has not yet been cleared away, so its
  // address cannot have been reused for the second.
  EXPECT_NE(second, first.get());
  room.Frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(HeldObjects(), 1);
}

TEST_F(Held, AnItemUsedUpInTheHandEmptiesItsSlotAndTheHand) {
  room.Stock(0, "Torch");
  room.Stock(1, "Pistol");
  Equip(0);
  panel->DestroyEquipedItem();
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_TRUE(room.StoreSlot(0).empty());
  // The fallback of -1 tells a stored 0, the mark of an emptied slot, from a key that was not
  // written.
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID0", -1), 0);
  EXPECT_TRUE(Weighted(0.f));
  // The neighbouring slot must keep its pistol.
  EXPECT_EQ(room.StoreSlot(1).Item, ItemRoom::Def("Pistol"));
}

TEST_F(Held, NothingHappensForAnEmptyOrUnequipableSlotOrAnEmptyHand) {
  room.Stock(1, "SmallAid", 3);
  // The hand is empty at this point, so this checks that putting nothing away does no harm. Slot 0
  // was not stocked, and slot 1 holds an item that cannot be equipped.
  panel->UnequipSlot();
  Equip(0);
  Equip(1);
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_EQ(HeldObjects(), 0);
  EXPECT_TRUE(Weighted(0.f));
  EXPECT_EQ(panel->GetEquipedItem(), nullptr);
}

}  // namespace
