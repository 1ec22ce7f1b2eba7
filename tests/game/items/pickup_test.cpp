// The pickup rules of the player's item store, on one client playing alone.
#include <gtest/gtest.h>

#include "game/items/character_items.h"
#include "game/items/item.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

// Checks when one player's store accepts, converts, stacks or refuses a world item. Tests prepare
// slots with Stock, place an item and pass it to AddItem, then look at two results: whether the
// item's handle went null and what the slots now hold. Take does the placing, the call and one
// frame in a single step; tests of a refusal keep the handle themselves so that they can inspect
// the item left in the world.
struct Pickup : ::testing::Test {
  void SetUp() override { room.Enter(); }
  /// Taps a world item of this name; true when it is gone from the world afterwards.
  bool Take(const std::string& name) {
    engine::Handle<game::Item> item = room.Place(name);
    room.c().store->AddItem(item.get());
    room.Frame();
    return !item;
  }
  void Fill() {
    for (int s = 0; s < itemtest::kSlots; ++s) room.Stock(s, "YellowKey");
  }
  ItemRoom room;
};

TEST_F(Pickup, ADuplicatePistolOrFlashlightTurnsIntoAmmunitionOrABattery) {
  struct Case {
    const char* held;
    const char* taken;
    const char* becomes;
    int amount;
  };
  for (Case c : {Case{"Pistol", "Pistol", "Ammo", 5}, Case{"FlashLight", "FlashLight", "Battery", 1}}) {
    SCOPED_TRACE(c.taken);
    room.Stock(0, c.held);
    // The previous case leaves its conversion in slot 1, which would push the next one to slot 2;
    // slot 0 is restocked above.
    for (int s = 1; s < itemtest::kSlots; ++s) room.StoreSlot(s).Empty();
    EXPECT_TRUE(Take(c.taken));
    EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{c.held, c.becomes, "", "", "", ""}));
    EXPECT_EQ(room.StoreSlot(1).Amount, c.amount);
    EXPECT_TRUE(Take(c.taken));  // a second duplicate stacks on the first conversion
    // Two pistols give 5 + 5 = 10 ammo, two flashlights 1 + 1 = 2 batteries, still in slot 1.
    EXPECT_EQ(room.StoreSlot(1).Amount, 2 * c.amount);
  }
}

TEST_F(Pickup, ASecondKnifeIsRefusedAndStaysCollectable) {
  room.Stock(0, "Knife");
  engine::Handle<game::Item> knife = room.Place("Knife");
  room.c().store->AddItem(knife.get());
  room.Frames(2);
  ASSERT_TRUE(knife);
  EXPECT_TRUE(knife->IsCollectable);
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"Knife", "", "", "", "", ""}));
}

TEST_F(Pickup, ALampTakenAgainRefuelsTheFirstSlotOfItsNameToItsSeconds) {
  struct Case {
    const char* lamp;
    int seconds;
  };
  for (Case c : {Case{"Torch", 600}, Case{"OilLamp", 600}, Case{"FlashLight", 300}, Case{"Lighter", 180}}) {
    SCOPED_TRACE(c.lamp);
    for (int s = 0; s < itemtest::kSlots; ++s) room.StoreSlot(s).Empty();
    ASSERT_TRUE(Take(c.lamp));
    EXPECT_EQ(room.StoreSlot(0).TimeLeft, c.seconds);  // a new lamp starts full
    // A partly used lamp makes a refuel visible; a lamp still at full time would pass without one.
    room.StoreSlot(0).TimeLeft = 12;
    if (std::string(c.lamp) == "FlashLight") continue;  // a second flashlight is a battery instead
    ASSERT_TRUE(Take(c.lamp));
    EXPECT_EQ(room.StoreSlot(0).TimeLeft, c.seconds);
    EXPECT_TRUE(room.StoreSlot(1).empty()) << "a refuel takes no new slot";
  }
}

TEST_F(Pickup, AStackGrowsEvenWhenEveryOtherSlotIsTaken) {
  Fill();
  room.Stock(3, "Ammo", 3);
  EXPECT_TRUE(Take("Ammo"));
  // The 3 rounds in the slot plus 5 from the pickup make 8.
  EXPECT_EQ(room.StoreSlot(3).Amount, 8);
}

TEST_F(Pickup, ANewItemTakesTheLowestEmptySlotAndAGunComesLoaded) {
  room.Stock(0, "Torch");
  room.Stock(2, "Torch");
  // Zeroed first, so the 5 read below must come from the pickup and not from an old value in the
  // slot.
  room.StoreSlot(1).AmmoInGun = 0;
  EXPECT_TRUE(Take("Pistol"));
  // Slot 1 lies between two taken slots, so this tells the lowest empty slot from the one after
  // the last item.
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"Torch", "Pistol", "Torch", "", "", ""}));
  EXPECT_EQ(room.StoreSlot(1).AmmoInGun, 5);
  EXPECT_EQ(room.StoreSlot(1).Amount, 1);
}

TEST_F(Pickup, AFullStoreLeavesTheItemInTheWorldUntilASlotIsFree) {
  Fill();
  engine::Handle<game::Item> kit = room.Place("BigAid");
  room.c().store->AddItem(kit.get());
  room.Frames(2);
  ASSERT_TRUE(kit);
  EXPECT_TRUE(kit->IsCollectable);
  EXPECT_FALSE(kit->givenTo()) << "a refused pickup never asked the host";
  // Every slot holds a yellow key; removing one frees slot 0, where the kit lands below.
  room.c().store->RemoveKey(game::KeyType::Yellow);
  room.c().store->AddItem(kit.get());
  room.Frame();
  EXPECT_FALSE(kit);
  EXPECT_EQ(room.StoreNames()[0], "BigAid");
}

TEST_F(Pickup, AnItemThatIsNotCollectableIsNotTaken) {
  engine::Handle<game::Item> torch = room.Place("Torch");
  torch->IsCollectable = false;
  room.c().store->AddItem(torch.get());
  room.Frame();
  EXPECT_TRUE(torch);
  EXPECT_TRUE(room.StoreSlot(0).empty());
}

TEST_F(Pickup, ATakenItemIsSavedAtOnce) {
  ASSERT_TRUE(Take("GrayKey"));
  // Slot 0's keys end in 0. They are read right after Take's single frame, with no explicit save
  // in between.
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID0"), 12);
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmount0"), 1);
}

TEST_F(Pickup, AConversionWhoseTemplateIsNotCollectableAddsNothing) {
  room.Stock(0, "Pistol");
  // Only the ammo template is changed; the placed pistol stays collectable, so it is still
  // consumed.
  room.TemplateOf("Ammo")->IsCollectable = false;
  EXPECT_TRUE(Take("Pistol")) << "the duplicate pistol is gone either way";
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"Pistol", "", "", "", "", ""}));
}

}  // namespace
