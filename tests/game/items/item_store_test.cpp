// The player's item store and the inventory's persisted slot format.
#include <climits>

#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "game/items/character_items.h"
#include "game/items/item_names.h"
#include "game/items/slot_format.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

struct Store : ::testing::Test {
  engine::Preferences& prefs() { return room.w().prefs(); }
  // Writes the save directly, so it has to run before room.Enter(): the character's store reads
  // these keys when it loads.
  void Stored(int i, int id, int amount, int ammo, int time) {
    prefs().SetInt("SlotItemID" + std::to_string(i), id);
    prefs().SetInt("SlotAmount" + std::to_string(i), amount);
    prefs().SetInt("SlotAmmo" + std::to_string(i), ammo);
    prefs().SetInt("SlotTimeLeft" + std::to_string(i), time);
  }
  ItemRoom room;
};

TEST_F(Store, EachSlotIsFourKeysNamedByItsDecimalIndex) {
  room.Enter();
  std::vector<const game::ItemScriptable*> pool{ItemRoom::Def("Torch")};
  // The two-digit index checks that 10 is written as "SlotItemID10". It may lie beyond the store's
  // six slots because the key is named by the argument and not by the slot object.
  for (int i : {3, 10}) {
    SCOPED_TRACE(i);
    game::ItemSlot& slot = room.StoreSlot(0);
    slot.Item = ItemRoom::Def("Torch");
    slot.Amount = 2;
    slot.AmmoInGun = 4;
    slot.TimeLeft = 321;
    game::SaveSlot(room.w(), i, slot);
    std::string n = std::to_string(i);
    EXPECT_EQ(prefs().GetInt("SlotItemID" + n), 6);
    EXPECT_EQ(prefs().GetInt("SlotAmount" + n), 2);
    EXPECT_EQ(prefs().GetInt("SlotAmmo" + n), 4);
    EXPECT_EQ(prefs().GetInt("SlotTimeLeft" + n), 321);
    // Loaded into a different slot from the one saved, so matching values must have come through
    // the preferences.
    game::ItemSlot& back = room.StoreSlot(1);
    game::LoadSlot(room.w(), i, pool, back, false);
    EXPECT_EQ(back.Item, ItemRoom::Def("Torch"));
    EXPECT_EQ(back.TimeLeft, 321);
  }
}

TEST_F(Store, TheLocalCharacterLoadsEverySlotAndMarksEmptyOnes) {
  Stored(0, 11, 1, 0, 0);
  // The item cannot be found, so the slot has no Item, but its three numbers are still loaded.
  Stored(2, 999, 4, 3, 77);  // an id no definition has
  room.Enter();
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"YellowKey", "", "", "", "", ""}));
  game::ItemSlot& unknown = room.StoreSlot(2);
  EXPECT_EQ(unknown.Amount, 4);
  EXPECT_EQ(unknown.AmmoInGun, 3);
  EXPECT_EQ(unknown.TimeLeft, 77);
  EXPECT_TRUE(prefs().HasKey("SlotItemID1"));
  // Slot 1 was never stored. Loading reads its missing id as 0 and writes that 0 down, so the key
  // exists afterwards.
  EXPECT_EQ(prefs().GetInt("SlotItemID1", -1), 0);
  EXPECT_EQ(prefs().GetInt("SlotItemID2"), 999) << "loading writes only the ids it read as 0";
  room.c().store->SaveInventory();
  // Saving writes the slot as it stands in memory: without an Item its id becomes 0, replacing
  // 999, while the amount of 4 is kept.
  EXPECT_EQ(prefs().GetInt("SlotItemID2"), 0);
  EXPECT_EQ(prefs().GetInt("SlotAmount2"), 4);
}

TEST_F(Store, BadStoredNumbersOfAHeldItemAreClampedWithAWarning) {
  struct Case {
    int stored, loaded;
  };
  const Case cases[] = {{-5, 0}, {INT_MIN, 0}, {2000000000, game::items::kMaxSlotValue}, {7, 7}};
  // Id 3 is Battery. One number goes into amount, ammo and time alike, so a single row checks the
  // clamp on all three fields.
  for (int i = 0; i < 4; ++i) Stored(i, 3, cases[i].stored, cases[i].stored, cases[i].stored);
  Stored(4, 0, -3, 0, 0);  // an emptied slot keeps its spent amount
  room.Enter();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].stored);
    EXPECT_EQ(room.StoreSlot(i).Item, ItemRoom::Def("Battery"));
    EXPECT_EQ(room.StoreSlot(i).Amount, cases[i].loaded);
    EXPECT_EQ(room.StoreSlot(i).AmmoInGun, cases[i].loaded);
    EXPECT_EQ(room.StoreSlot(i).TimeLeft, cases[i].loaded);
  }
  // The clamp applies to slots that hold an item; with id 0 the -3 passes through unchanged.
  EXPECT_EQ(room.StoreSlot(4).Amount, -3);
  EXPECT_TRUE(room.w().log().Contains(engine::LogLevel::Warning, "SlotAmount0 holds -5"));
  // 7 is already in range, so it loads as it is and causes no warning.
  EXPECT_FALSE(room.w().log().Contains(engine::LogLevel::Warning, "SlotAmount3"));
  // A stack at the limit stays there when more is taken.
  for (int i : {0, 1, 3}) room.StoreSlot(i).Empty();
  // With the other three emptied, slot 2 is the only Battery stack, and it is already at the
  // limit. One more must join it without raising the amount.
  room.c().store->AddItem(room.TemplateOf("Battery"));
  EXPECT_EQ(room.StoreSlot(2).Amount, game::items::kMaxSlotValue);
}

TEST_F(Store, RemoveKeyEmptiesOnlyTheFirstKeyOfThatColourAndTheNextLoadAgrees) {
  room.Enter();
  room.Stock(0, "YellowKey");
  room.Stock(1, "GrayKey");
  room.Stock(2, "GrayKey");
  EXPECT_TRUE(room.c().store->FindKey(game::KeyType::Gray));
  EXPECT_FALSE(room.c().store->FindKey(game::KeyType::Brown));
  room.c().store->RemoveKey(game::KeyType::Gray);
  room.c().store->RemoveKey(game::KeyType::Brown);  // none: nothing changes
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"YellowKey", "", "GrayKey", "", "", ""}));
  // Destroying the character and making a new one forces a fresh load from the preferences. The
  // key stays gone only because RemoveKey saved its change.
  room.w().Destroy(room.c().player);
  room.Frame();
  // Also replaces the player and store pointers kept by the room, which still referred to the
  // destroyed character.
  room.AddPlayer();
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"YellowKey", "", "GrayKey", "", "", ""}));
  EXPECT_EQ(room.StoreSlot(1).Amount, 1) << "the numbers of the emptied slot stay";
}

TEST_F(Store, PoolLookupsFindTheFirstDefinitionWithTheIdAndNothingForZero) {
  room.Enter();
  EXPECT_EQ(room.c().store->GetItemFromPool(6), ItemRoom::Def("Torch"));
  // 0 marks an empty slot, so it finds nothing, just like an id that no definition has.
  EXPECT_EQ(room.c().store->GetItemFromPool(0), nullptr);
  EXPECT_EQ(room.c().store->GetItemFromPool(4242), nullptr);
  // kSlots is one past the last valid index, and the answer there is null.
  EXPECT_EQ(room.c().store->GetItemSlot(itemtest::kSlots), nullptr);
}

}  // namespace
