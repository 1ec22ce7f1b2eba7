// The inventory panel: refresh and selection, adding, lookups, consumption, use, drop, quick
// slots, and how the level panel and the store stay in step.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "game/items/inventory.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

// Checks that three copies of the inventory stay in step: the panel's slots, the store on the
// character and the saved preferences. Stock fills a store slot, saves it and refreshes the panel;
// the tests then act through the panel and compare all three. A panel can bind only to a store
// that has finished loading, so the order of creating the character, stepping a frame and
// refreshing matters. The menu panel is covered last.
bool Shown(const engine::Handle<engine::GameObject>& go) { return go && go->activeSelf(); }
// Relies on the slot's child order: the icon comes first and the count text second.
bool IconShown(game::ItemSlot& s) { return s.transform()->GetChild(0)->gameObject()->activeSelf(); }
// Returns "(hidden)" for a switched-off label, so that a hidden count cannot be mistaken for one
// that shows a number.
std::string CountText(game::ItemSlot& s) {
  engine::GameObject* c = s.transform()->GetChild(1)->gameObject();
  return c->activeSelf() ? c->GetComponent<engine::Text>()->text : "(hidden)";
}

struct Panel : ::testing::Test {
  void SetUp() override {
    room.Enter();
    panel = room.c().panel;
  }
  // Selection works by the address of the panel's own slot; the store's slot with the same index
  // is a different object.
  void Select(int s) { panel->SelectSlot(&room.PanelSlot(s)); }
  ItemRoom room;
  game::Inventory* panel = nullptr;
};

TEST_F(Panel, ARefreshBeforeThePlayerExistsWaitsAndBindsOnceItsStoreHasLoaded) {
  // A second room, because SetUp has already given the fixture's room a character, and this test
  // needs a panel that is there first.
  ItemRoom late;
  // Written before the character exists, so its store finds them when it loads: id 6 has to come
  // out as the Torch in slot 1.
  late.w().prefs().SetInt("SlotItemID1", 6);
  late.w().prefs().SetInt("SlotAmount1", 1);
  game::Inventory* p = late.AddPanel();
  EXPECT_FALSE(p->_playerInventory);
  engine::GameObject* me = late.rep().Instantiate("TestCharacter", {}, engine::Quaternion::identity());
  p->UpdateInfo();  // the character exists but its store has not read the preferences yet
  EXPECT_FALSE(p->_playerInventory);
  late.Frame();
  EXPECT_EQ(p->_player.get(), me);
  EXPECT_EQ(p->_slots[1]->Item, ItemRoom::Def("Torch"));
  EXPECT_EQ(p->_selectedSlot.get(), p->_slots[0].get());
}

TEST_F(Panel, SelectionTintsTheSlotAndOffersWhatItsItemAllows) {
  room.Stock(0, "Torch");
  room.Stock(1, "SmallAid", 2);
  struct Case {
    int slot;
    bool equip, use, quick;
  };
  // A torch can be held and bound but not used, a kit only used, and an empty slot offers nothing
  // although it can still be selected and tinted.
  for (Case c : {Case{0, true, false, true}, Case{1, false, true, false}, Case{2, false, false, false}}) {
    SCOPED_TRACE(c.slot);
    Select(c.slot);
    EXPECT_EQ(Shown(panel->_equipButton), c.equip);
    EXPECT_EQ(Shown(panel->_useButton), c.use);
    for (auto& b : panel->_quickSlotsButtons) EXPECT_EQ(Shown(b), c.quick);
    EXPECT_EQ(room.PanelSlot(c.slot).GetComponent<engine::Image>()->color, (engine::Color{0, 1, 0, 1}));
  }
  // Slot 0 was green in the first round; it must have gone back to its plain colour when the
  // selection moved on.
  EXPECT_EQ(room.PanelSlot(0).GetComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 0.588f}));
}

TEST_F(Panel, SlotsShowTheirIconAndACountForStacksOnly) {
  room.Stock(0, "Torch");
  room.Stock(1, "Ammo", 12);
  EXPECT_TRUE(IconShown(room.PanelSlot(0)));
  EXPECT_EQ(CountText(room.PanelSlot(0)), "(hidden)");
  EXPECT_EQ(CountText(room.PanelSlot(1)), "12");
  EXPECT_FALSE(IconShown(room.PanelSlot(2)));
}

TEST_F(Panel, AddingLoadsAGunSetsALampBySecondsOfItsNameAndStacks) {
  panel->AddItem(room.TemplateOf("Pistol"));
  panel->AddItem(room.TemplateOf("Lighter"));
  panel->AddItem(room.TemplateOf("Ammo"));
  panel->AddItem(room.TemplateOf("Ammo"));
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"Pistol", "Lighter", "Ammo", "", "", ""}));
  // Adding fills in what the item starts with: 5 rounds in the gun and 180 seconds in the lighter.
  // Each ammo template brings 5, so two of them make one stack of 10 instead of taking two slots.
  EXPECT_EQ(room.PanelSlot(0).AmmoInGun, 5);
  EXPECT_EQ(room.PanelSlot(1).TimeLeft, 180);
  EXPECT_EQ(room.PanelSlot(2).Amount, 10);
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmount2"), 10);
  EXPECT_EQ(room.StoreSlot(2).Amount, 10) << "the level panel's add reaches the store, so a refresh keeps it";
}

TEST_F(Panel, CountsAndRoomForMore) {
  room.Stock(0, "SmallAid", 4);
  room.Stock(3, "SmallAid", 7);
  // The count comes back as text and sums over slots: 4 in slot 0 and 7 in slot 3 give "11".
  EXPECT_EQ(panel->CountItemByName("SmallAid"), "11");
  EXPECT_EQ(panel->CountItemByName("Pistol"), "0");
  EXPECT_TRUE(panel->FindItemByName("SmallAid"));
  EXPECT_FALSE(panel->FindItemByName("smallaid"));
  EXPECT_TRUE(panel->FindAvailableSlots(ItemRoom::Def("BigAid")));
  // Now all six slots are taken. SmallAid still fits because it can join a stack it already has,
  // while BigAid and Ammo have none to join.
  for (int s : {1, 2, 4, 5}) room.Stock(s, "YellowKey");
  EXPECT_TRUE(panel->FindAvailableSlots(ItemRoom::Def("SmallAid")));
  EXPECT_FALSE(panel->FindAvailableSlots(ItemRoom::Def("BigAid")));
  EXPECT_FALSE(panel->FindAvailableSlots(ItemRoom::Def("Ammo")));
}

TEST_F(Panel, ConsumingMoreAmmunitionThanThereIsEmptiesTheSlotAndStillReloads) {
  room.Stock(0, "Pistol");
  room.Stock(1, "Ammo", 3);
  Select(0);
  panel->EquipSlot();
  auto* gun = dynamic_cast<itemtest::TestGun*>(panel->HeldItem());
  ASSERT_NE(gun, nullptr);
  gun->ammo = 0;
  // Asks for 5 with only 3 in the slot: the amount goes to 3 - 5 = -2, the item is cleared and the
  // gun still gets the full 5.
  panel->FindAndConsumeItem("Ammo", 5);
  EXPECT_TRUE(room.PanelSlot(1).empty());
  // A slot counts as empty by its missing item, not by its amount, so the -2 stays behind and is
  // saved as well.
  EXPECT_EQ(room.PanelSlot(1).Amount, -2);
  EXPECT_EQ(gun->ammo, 5);
  EXPECT_EQ(room.PanelSlot(0).AmmoInGun, 5);
  EXPECT_TRUE(room.StoreSlot(1).empty());
  // The default of -1 tells a stored 0, meaning no item, from a key that was never written.
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID1", -1), 0);
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmount1"), -2);
  panel->FindAndConsumeItem("Ammo", 5);  // none left: nothing changes
  EXPECT_EQ(room.PanelSlot(1).Amount, -2);
}

TEST_F(Panel, AKitHealsUpToTheStartingHealthAndEveryUseSpendsOneUnit) {
  auto* health = room.c().player->GetComponent<itemtest::TestHealth>();
  health->current = 50;
  room.Stock(0, "SmallAid", 2);
  room.Stock(1, "GrayKey");
  Select(0);
  panel->UseSlot();
  // One small kit gives 25, so health goes from 50 to 75 and with the second to 100, spending one
  // unit each time.
  EXPECT_FLOAT_EQ(health->current, 75);
  EXPECT_EQ(room.StoreSlot(0).Amount, 1);
  panel->UseSlot();
  EXPECT_FLOAT_EQ(health->current, 100);
  EXPECT_TRUE(room.StoreSlot(0).empty());
  Select(1);
  panel->UseSlot();  // a key has no use of its own: it is spent
  EXPECT_TRUE(room.StoreSlot(1).empty());
  panel->UseSlot();  // an empty slot does nothing
  EXPECT_FLOAT_EQ(health->current, 100);
}

TEST_F(Panel, ADroppedItemIsGoneFromPanelStoreAndSave) {
  room.Stock(2, "OilLamp");
  // Set on the panel's slot only, past the store. The drop must carry it into the save, where 400
  // remains even though the item id becomes 0.
  room.PanelSlot(2).TimeLeft = 400;
  Select(2);
  // Counted before the drop, so an equal count afterwards shows that no world object was spawned
  // for the dropped item.
  std::size_t objects = room.w().AllObjects().size();
  panel->DropItem();
  EXPECT_TRUE(room.StoreSlot(2).empty());
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID2", -1), 0);
  EXPECT_EQ(room.w().prefs().GetInt("SlotTimeLeft2"), 400);
  EXPECT_EQ(room.w().AllObjects().size(), objects) << "nothing is left in the world";
}

TEST_F(Panel, DroppingTheHeldItemEmptiesTheHand) {
  room.Stock(0, "Torch");
  Select(0);
  panel->EquipSlot();
  ASSERT_NE(panel->HeldItem(), nullptr);
  panel->DropItem();
  EXPECT_EQ(panel->HeldItem(), nullptr);
  EXPECT_TRUE(room.StoreSlot(0).empty());
}

TEST_F(Panel, QuickSlotsHoldTheBoundItemAndGoBlankWhenItIsUsedUp) {
  room.Stock(0, "Pistol");
  room.Stock(1, "Torch");
  Select(1);
  panel->SetQuickSlot(1);
  game::ItemSlot& quick = *panel->_quickSlots[1];
  EXPECT_EQ(quick.Item, ItemRoom::Def("Torch"));
  EXPECT_TRUE(IconShown(quick));
  // Moves the selection away from the torch, so that QuickSlot has to find the bound item's slot
  // by itself.
  Select(0);
  panel->QuickSlot(1);
  EXPECT_EQ(panel->EquipedSlot.get(), &room.PanelSlot(1));
  ASSERT_NE(panel->HeldItem(), nullptr);
  EXPECT_EQ(panel->HeldItem()->ItemTemplate, ItemRoom::Def("Torch"));
  // Spends the held item from its inventory slot too; the quick slot keeps its Item and only hides
  // the icon.
  panel->DestroyEquipedItem();
  EXPECT_TRUE(room.StoreSlot(1).empty());
  EXPECT_FALSE(IconShown(quick));
  EXPECT_EQ(quick.Item, ItemRoom::Def("Torch")) << "a quick slot keeps what it was given";
  room.Frame();
  panel->QuickSlot(1);  // its slot is empty: nothing to hold
  EXPECT_EQ(panel->HeldItem(), nullptr);
  // Both indexes are out of range and must be ignored; the test passes here by getting through the
  // calls.
  panel->QuickSlot(7);  // no such quick slot
  panel->SetQuickSlot(-1);
}

TEST_F(Panel, APickupAndAKeyUsedOnADoorSurviveAWriteBackFromTheHiddenPanel) {
  room.Stock(0, "SmallAid", 2);
  room.Stock(1, "YellowKey");
  Select(0);
  // From here on the hidden panel's slots can fall behind the store, which the next calls change
  // directly.
  panel->gameObject()->SetActive(false);  // the player closed the inventory
  // Held as a Handle because the pickup destroys the world item, after which the handle tests
  // false.
  engine::Handle<game::Item> key = room.Place("GrayKey");
  // The yellow key still fills slot 1 at this point, so the gray key lands in slot 2; only then
  // does RemoveKey empty slot 1.
  room.c().store->AddItem(key.get());
  room.c().store->RemoveKey(game::KeyType::Yellow);
  // A write-back of outdated slots would bring the yellow key back and wipe the gray one. Only the
  // kit's amount may change, from 2 to 1.
  panel->UseSlot();  // writes every panel slot back into the store
  panel->FindAndConsumeItem("Ammo", 1);
  room.Frame();
  EXPECT_FALSE(key);
  panel->gameObject()->SetActive(true);  // reopened
  EXPECT_EQ(room.StoreNames(), (std::vector<std::string>{"SmallAid", "", "GrayKey", "", "", ""}));
  EXPECT_EQ(room.StoreSlot(0).Amount, 1);
  for (int s = 0; s < itemtest::kSlots; ++s) EXPECT_EQ(room.PanelSlot(s).Item, room.StoreSlot(s).Item) << s;
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID1", -1), 0);
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID2"), 12);
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmount0"), 1);
  EXPECT_EQ(panel->_selectedSlot.get(), &room.PanelSlot(0));
}

TEST_F(Panel, TheMenuPanelShowsWhatTheLevelLeftAndWritesTheSameKeys) {
  room.Stock(0, "Torch");
  room.Stock(4, "Ammo", 9);
  // Made after both items were saved, so it has to show them without any further refresh call.
  auto* menu = room.w().Instantiate(*itemtest::Content()->FindTemplate("MenuPanel"))->GetComponent<game::Inventory>();
  room.Frame();
  EXPECT_EQ(menu->_slots[4]->Item, ItemRoom::Def("Ammo"));
  EXPECT_EQ(menu->_slots[4]->Amount, 9);
  // With the key gone, a refresh that saved what it had read would create it again.
  room.w().prefs().DeleteKey("SlotItemID5");
  menu->UpdateInfo();
  EXPECT_FALSE(room.w().prefs().HasKey("SlotItemID5")) << "reading writes nothing";
  menu->AddItem(room.TemplateOf("Ammo"));
  // The 9 rounds in slot 4 grow by the template's 5 to 14, stored under the same key the level
  // uses.
  EXPECT_EQ(room.w().prefs().GetInt("SlotAmount4"), 14);
  menu->SelectSlot(menu->_slots[0].get());
  EXPECT_TRUE(Shown(menu->_dropButton));
  menu->UseSlot();  // the menu offers only the drop
  menu->EquipSlot();
  EXPECT_EQ(menu->HeldItem(), nullptr);
  menu->DropItem();
  EXPECT_EQ(room.w().prefs().GetInt("SlotItemID0", -1), 0);
}

}  // namespace
