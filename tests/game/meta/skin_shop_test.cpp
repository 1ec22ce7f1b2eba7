// The menu's skin shop with the game's own content: what a fresh install shows, buying at and
// below the price, the caption in each language, scrolling at the ends, and damaged ownership.
#include "game/meta/skin_changer.h"

#include <gtest/gtest.h>

#include "game/meta/money_manager.h"
#include "game/meta/stock_array.h"
#include "tests/game/meta/menu_scene.h"

namespace {

using game::MoneyManager;
using game::SkinChanger;
using metatest::MenuScene;

const char* kShop = "MetaCanvas/SkinShop";

// Adds the shop to the menu scene. Preferences have to be set before OpenShop, which loads the
// scene and with it the stored language and ownership; coins can be set later.
struct Shop : MenuScene {
  SkinChanger* shop = nullptr;

  void OpenShop() {
    Load();
    // Found after each load, since the component belongs to the scene that was just loaded.
    shop = w.FindObjectOfType<SkinChanger>();
    ASSERT_NE(shop, nullptr);
    Open("skins");
  }
  engine::Text* price() { return shop->priceText.get(); }
  engine::GameObject* caption() { return shop->priceText2->gameObject(); }
  engine::Button* buy() { return ButtonAt(std::string(kShop) + "/BuyButton"); }
  bool ModelShown(int k) {
    const engine::Handle<engine::GameObject>* m[] = {&shop->player1, &shop->player2, &shop->player3, &shop->player4,
                                                     &shop->player5};
    // The fields are numbered from 1 and skins from 0, so skin k is player k + 1. Only 0 to 4 are
    // valid here.
    return (*m[k])->activeSelf();
  }
  int Coins() { return MoneyManager::coinsCount(w); }
};

// Nothing is stored beforehand, so all values come from the shop's defaults. The captions are
// Russian because no language has been chosen.
TEST(SkinShop, AFreshInstallOwnsSkinsZeroThreeAndFourAndShowsTheFirstAsSelected) {
  Shop s;
  s.OpenShop();
  ASSERT_EQ(s.shop->info.size(), 5u);
  const bool owned[] = {true, false, false, true, true};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.shop->info[k].inStock, owned[k]) << "skin " << k;
  EXPECT_FALSE(s.w.prefs().HasKey("chosenSkin1")) << "skin 0 is chosen by the store's default";
  EXPECT_EQ(s.shop->index, 0);
  EXPECT_EQ(s.price()->text, "ВЫБРАНО");
  EXPECT_FALSE(s.buy()->interactable);
  EXPECT_FALSE(s.caption()->activeSelf());
  EXPECT_TRUE(s.ModelShown(0));
  EXPECT_FALSE(s.ModelShown(1));
  EXPECT_FALSE(s.w.prefs().HasKey("StockArray1")) << "opening the shop writes nothing";
  // The next skin is priced with the buy-for caption beside it.
  s.shop->ScrollRight();
  EXPECT_EQ(s.price()->text, std::to_string(s.shop->info[1].cost));
  EXPECT_TRUE(s.caption()->activeSelf());
  EXPECT_EQ(s.shop->priceText2->text, "Купить за ");
  EXPECT_TRUE(s.buy()->interactable);
  EXPECT_TRUE(s.ModelShown(1));
  EXPECT_FALSE(s.ModelShown(0));
}

TEST(SkinShop, BuyingAtExactlyTheCountLeavesZeroStoresItAndChoosesTheSkinOnce) {
  Shop s;
  s.w.prefs().SetString("Language", "Eng");
  s.OpenShop();
  EXPECT_EQ(s.price()->text, "SELECTED") << "the first label is in the chosen language";
  s.shop->ScrollRight();
  const int cost = s.shop->info[1].cost;
  ASSERT_GT(cost, 0);
  // Exactly the price, the edge at which a purchase must still go through and leave zero.
  MoneyManager::SetCoins(s.w, cost);
  // A double tap in one frame: the first press buys and chooses, the second finds the button off.
  EXPECT_TRUE(s.buy()->Press());
  EXPECT_FALSE(s.buy()->Press());
  EXPECT_EQ(s.Coins(), 0);
  // The balance has to be in the store too, not just in the running count; -1 would mean it was
  // never written.
  EXPECT_EQ(s.w.prefs().GetInt("coinsFinal", -1), 0);
  EXPECT_EQ(s.shop->coinsText->text, "0");
  EXPECT_EQ(s.w.prefs().GetInt("chosenSkin1", -1), 1);
  EXPECT_EQ(s.w.prefs().GetString("StockArray1"), "Ah4AAAADAAAA") << "skins 0 and 1 of 30";
  EXPECT_EQ(s.price()->text, "SELECTED");
  EXPECT_FALSE(s.caption()->activeSelf());
  // Back in the menu the bought skin's model stands there.
  s.shop->ScrollRight();
  s.shop->AcceptMenuSkin();
  EXPECT_TRUE(s.ModelShown(1));
  EXPECT_FALSE(s.ModelShown(2));
}

// The refusal is a short message over the caption. The test looks at it before and after it ends
// and makes sure the failed purchase stored nothing.
TEST(SkinShop, OneUnitShortShowsNotEnoughForHalfASecondInEnglishAndPortuguese) {
  struct Case {
    const char* code;
    const char* restored;
  };
  for (const Case c : {Case{"Eng", "Buy for "}, Case{"Por", "Comprar "}}) {
    Shop s;
    s.w.prefs().SetString("Language", c.code);
    s.OpenShop();
    s.shop->ScrollRight();
    const int cost = s.shop->info[1].cost;
    // One coin below the price is the closest refusal, the counterpart of the purchase at the
    // exact price.
    MoneyManager::SetCoins(s.w, cost - 1);
    // The press itself counts as taken: the button stays usable without enough coins, and the
    // refusal comes from the shop.
    EXPECT_TRUE(s.buy()->Press());
    EXPECT_EQ(s.shop->priceText2->text, "Not enough exp") << c.code;
    EXPECT_FALSE(s.price()->gameObject()->activeSelf()) << c.code;
    EXPECT_EQ(s.Coins(), cost - 1) << c.code;
    EXPECT_FALSE(s.w.prefs().HasKey("StockArray1")) << c.code;
    EXPECT_EQ(s.w.prefs().GetInt("chosenSkin1", -1), -1) << c.code;
    s.Seconds(0.4f);
    EXPECT_EQ(s.shop->priceText2->text, "Not enough exp") << c.code;
    // The two waits stand on either side of half a second: at 0.4 s the message is still there, at
    // 0.55 s the caption is back.
    s.Seconds(0.15f);
    EXPECT_EQ(s.shop->priceText2->text, c.restored) << c.code;
    EXPECT_TRUE(s.price()->gameObject()->activeSelf()) << c.code;
    EXPECT_EQ(s.price()->text, std::to_string(cost)) << c.code;
  }
}

// "Deu" has no texts in the shop. Captions may stay as they are, but prices, coins and the chosen
// skin must not depend on finding a language.
TEST(SkinShop, AnUnknownLanguageLeavesTheLabelsWhilePricesAndPurchasesWork) {
  Shop s;
  s.w.prefs().SetString("Language", "Deu");
  s.OpenShop();
  s.shop->ScrollRight();
  s.shop->ScrollRight();
  const int cost = s.shop->info[2].cost;
  EXPECT_EQ(s.price()->text, std::to_string(cost));
  EXPECT_EQ(s.shop->priceText2->text, "Купить за ") << "the caption keeps the text it had";
  // Five more than the price, so the remainder shows that exactly the price was taken.
  MoneyManager::SetCoins(s.w, cost + 5);
  EXPECT_TRUE(s.buy()->Press());
  EXPECT_EQ(s.Coins(), 5);
  EXPECT_EQ(s.w.prefs().GetInt("chosenSkin1", -1), 2);
  EXPECT_EQ(s.price()->text, std::to_string(cost)) << "no label for this code: the price stays";
}

TEST(SkinShop, ScrollingPastEitherEndDoesNothingAndTheArrowsFollowThePosition) {
  Shop s;
  s.OpenShop();
  s.shop->ScrollLeft();
  EXPECT_EQ(s.shop->index, 0);
  // The arrows are brought up to date by a frame and not by the scroll call, so a step has to pass
  // before they are checked.
  s.Step();
  EXPECT_TRUE(s.shop->rightg->activeSelf());
  EXPECT_FALSE(s.shop->leftg->activeSelf());
  // Four scrolls reach the last skin; the other two run against the end and must leave the index
  // at 4.
  for (int k = 0; k < 6; ++k) s.shop->ScrollRight();
  EXPECT_EQ(s.shop->index, 4);
  s.Step();
  EXPECT_FALSE(s.shop->rightg->activeSelf());
  EXPECT_TRUE(s.shop->leftg->activeSelf());
  // Skin 4 is owned from the start: select, not a price.
  EXPECT_EQ(s.price()->text, "ВЫБРАТЬ");
  EXPECT_TRUE(s.buy()->interactable);
  EXPECT_TRUE(s.ModelShown(4));
}

// Opening the shop only reads: the unreadable value is reported and replaced in memory, while the
// stored text remains until a purchase writes a new array.
TEST(SkinShop, ADamagedOwnershipValueIsLoggedKeepsTheFreeSkinAndStaysUntilAPurchase) {
  Shop s;
  s.w.prefs().SetString("StockArray1", "not base64!");
  s.OpenShop();
  EXPECT_TRUE(s.w.log().Contains(engine::LogLevel::Error, "Corrupt preference file for StockArray1"));
  EXPECT_TRUE(s.shop->info[0].inStock);
  EXPECT_FALSE(s.shop->info[1].inStock);
  EXPECT_EQ(s.w.prefs().GetString("StockArray1"), "not base64!");
  s.shop->ScrollRight();
  MoneyManager::SetCoins(s.w, s.shop->info[1].cost);
  // The purchase overwrites the damaged text with the same value that buying skin 1 on a fresh
  // install gives.
  s.buy()->Press();
  EXPECT_EQ(s.w.prefs().GetString("StockArray1"), "Ah4AAAADAAAA");
}

TEST(SkinShop, AStoredOwnershipArrayIsTakenAsItIs) {
  Shop s;
  // Written with the game's own encoder, so the test depends on the meaning of the array and not
  // on its stored form.
  s.w.prefs().SetString("StockArray1", game::stock_array::Encode({false, false, true}));
  s.w.prefs().SetInt("chosenSkin1", 2);
  s.OpenShop();
  EXPECT_FALSE(s.shop->info[0].inStock) << "a stored array replaces the fresh-install one";
  EXPECT_FALSE(s.shop->info[1].inStock) << "a short array owns nothing past its end";
  EXPECT_TRUE(s.shop->info[2].inStock);
  EXPECT_TRUE(s.shop->info[3].inStock && s.shop->info[4].inStock);
  // The shop opens on the chosen skin, here 2, and not on the first.
  EXPECT_EQ(s.shop->index, 2);
  EXPECT_TRUE(s.ModelShown(2));
}

}  // namespace
