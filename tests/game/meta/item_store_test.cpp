// The menu's item store with the game's own offers: buying at exactly the price, the offer
// refused while its first item is owned, an offer that does not fit whole, and taps that repeat.
#include "game/meta/items_store_manager.h"

#include <gtest/gtest.h>

#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/template_items.h"
#include "game/meta/money_manager.h"
#include "tests/game/meta/menu_scene.h"

namespace {

using game::MoneyManager;

// A store opened on the game's own content, with helpers that look up offers and prices by item
// name. The tests therefore do not depend on the order of the offers or on what they cost.
struct StoreScene : metatest::MenuScene {
  game::ItemsStoreManager* store = nullptr;
  game::Inventory* inventory = nullptr;

  void OpenStore() {
    Load();
    Open("store");
    store = w.FindObjectOfType<game::ItemsStoreManager>();
    ASSERT_NE(store, nullptr);
    inventory = store->_inventory.get();
    ASSERT_NE(inventory, nullptr);
  }
  std::string NameOf(const engine::TemplateRef& tpl) { return game::TemplateItem(w, tpl)->ItemTemplate->ItemName; }
  /// The first offer whose items are exactly these names.
  int Offer(std::vector<std::string> names) {
    // Names are compared in order and in number, so {"Ammo", "Ammo"} matches only an offer that
    // lists ammunition twice, and a pair given the other way round is not found.
    for (std::size_t k = 0; k < store->_storeSlots.size(); ++k) {
      std::vector<std::string> got;
      for (const auto& tpl : store->_storeSlots[k].Items) got.push_back(NameOf(tpl));
      if (got == names) return static_cast<int>(k);
    }
    ADD_FAILURE() << "no such offer";
    return -1;
  }
  int Cost(int offer) { return store->_storeSlots[static_cast<std::size_t>(offer)].Cost; }
  int Units(const std::string& name) { return std::stoi(inventory->CountItemByName(name)); }
  int FreeSlots() {
    int n = 0;
    // Each empty slot adds 1, since a bool counts as 0 or 1 in the sum.
    for (const auto& s : inventory->_slots) n += s->empty();
    return n;
  }
  /// Fills the inventory with keys until `free` slots are left.
  void LeaveFree(int free) {
    // Yellow keys serve as filler because the counts checked below are of other items. The loop
    // relies on each key taking a slot of its own: with an item that stacks, the number of free
    // slots would stop falling and the loop would not end.
    game::Item* key = game::TemplateItem(w, engine::TemplateRef{"Items/YellowKey", w.content()->FindTemplate("Items/YellowKey")});
    ASSERT_NE(key, nullptr);
    while (FreeSlots() > free) inventory->AddItem(key);
  }
  /// Presses the offer's button on the store screen.
  bool Tap(int offer) { return ButtonAt("MetaCanvas/Store/Offer" + std::to_string(offer))->Press(); }
};

TEST(ItemStore, ACountEqualToThePriceBuysTheOfferAndLeavesZero) {
  StoreScene s;
  s.OpenStore();
  const int offer = s.Offer({"Torch", "Lighter"});
  MoneyManager::SetCoins(s.w, s.Cost(offer));
  EXPECT_TRUE(s.Tap(offer));
  EXPECT_EQ(MoneyManager::coinsCount(s.w), 0);
  // The fallback of -1 separates a stored 0 from a count that was never saved.
  EXPECT_EQ(s.w.prefs().GetInt("coinsFinal", -1), 0);
  EXPECT_EQ(s.Units("Torch"), 1);
  EXPECT_EQ(s.Units("Lighter"), 1);
  // A second tap in the same frame finds too little and buys nothing more.
  EXPECT_TRUE(s.Tap(offer));
  EXPECT_EQ(s.Units("Torch"), 1);
}

TEST(ItemStore, AnOwnedFirstItemRefusesTheOfferWhateverTheCount) {
  StoreScene s;
  s.OpenStore();
  const int offer = s.Offer({"Pistol", "Ammo"});
  // The refusal under test depends on this flag of the offer, so the test stops here if the
  // content no longer sets it.
  ASSERT_TRUE(s.store->_storeSlots[static_cast<std::size_t>(offer)].CheckInventory);
  // Three times the price leaves enough for two more purchases after the first. The second attempt
  // can then fail only because the pistol is owned, and the count has to stay at twice the price.
  MoneyManager::SetCoins(s.w, 3 * s.Cost(offer));
  s.store->BuyItem(offer);
  ASSERT_EQ(s.Units("Pistol"), 1);
  const int ammo = s.Units("Ammo");
  s.store->BuyItem(offer);
  EXPECT_EQ(MoneyManager::coinsCount(s.w), 2 * s.Cost(offer));
  EXPECT_EQ(s.Units("Pistol"), 1);
  EXPECT_EQ(s.Units("Ammo"), ammo);
}

// An offer is bought whole or not at all: with one slot free for a torch and a lighter, neither is
// added and nothing is charged. Each case opens a new scene, so no items carry over from the one
// before.
TEST(ItemStore, AnOfferIsTestedWholeAgainstTheInventoryItWouldFill) {
  struct Case {
    const char* what;
    std::vector<std::string> items;
    int free;
    bool bought;
  };
  const Case cases[] = {
      {"two non-stackable items, one free slot", {"Torch", "Lighter"}, 1, false},
      {"two non-stackable items, two free slots", {"Torch", "Lighter"}, 2, true},
      {"two of a stackable item share one free slot", {"Ammo", "Ammo"}, 1, true},
      {"two kits of different kinds need two slots", {"FirstAidSmall", "FirstAidLarge"}, 1, false},
      {"nothing free", {"Knife"}, 0, false},
  };
  for (const auto& c : cases) {
    StoreScene s;
    s.OpenStore();
    const int offer = s.Offer(c.items);
    s.LeaveFree(c.free);
    // The count is exactly the price, so money is never the reason for a refusal, and a purchase
    // leaves 0.
    MoneyManager::SetCoins(s.w, s.Cost(offer));
    s.store->BuyItem(offer);
    EXPECT_EQ(MoneyManager::coinsCount(s.w), c.bought ? 0 : s.Cost(offer)) << c.what;
    EXPECT_EQ(s.Units(c.items.front()) > 0, c.bought) << c.what;
    // A first item equal to the last means both units share one slot, so Ammo twice goes from 1
    // free slot to 0. Torch and Lighter differ and take two, from 2 to 0. A refused offer leaves
    // the free slots as they were.
    EXPECT_EQ(s.FreeSlots(), c.bought ? c.free - (c.items[0] == c.items.back() ? 1 : 2) : c.free) << c.what;
  }
}

// -1 and the number of offers are the nearest indexes outside the valid range on either side. Both
// have to be turned away before the offer list is read.
TEST(ItemStore, AnOfferTheStoreDoesNotHaveIsLoggedAndChangesNothing) {
  StoreScene s;
  s.OpenStore();
  MoneyManager::SetCoins(s.w, 10000);
  s.store->BuyItem(-1);
  s.store->BuyItem(static_cast<int>(s.store->_storeSlots.size()));
  EXPECT_EQ(MoneyManager::coinsCount(s.w), 10000);
  EXPECT_TRUE(s.w.log().Contains(engine::LogLevel::Warning, "the store has no offer"));
}

}  // namespace
