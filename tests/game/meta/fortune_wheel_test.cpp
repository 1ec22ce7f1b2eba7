// The menu's fortune wheel with the game's own content: the step delays, where a spin stops and
// what it pays, the paid spin at exactly 200, a pistol for a player who owns one, and the spin
// earned by a rewarded video.
#include "game/meta/fortune_wheel.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/items/template_items.h"
#include "game/meta/money_manager.h"
#include "game/services/mobile_ads.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/service_settings.h"
#include "tests/game/meta/menu_scene.h"

namespace {

using game::FortuneWheel;
using game::MoneyManager;

// The delay changes on the step after each rounded threshold at 0.5, 0.7 and 0.9 of n. For n = 60
// these are 30, 42 and 54, so step 30 still waits 0.01 and step 31 is the first to wait 0.02.
TEST(FortuneWheel, StepDelaysSlowDownAtTheRoundedTenthsOfTheSpin) {
  struct Range {
    int from, to;
    float delay;
  };
  struct Case {
    int n;
    std::vector<Range> ranges;
  };
  const Case cases[] = {
      {60, {{0, 30, 0.01f}, {31, 42, 0.02f}, {43, 54, 0.035f}, {55, 59, 0.06f}}},
      // R(30.5) = 30, R(42.7) = 43, R(54.9) = 55
      {61, {{0, 30, 0.01f}, {31, 43, 0.02f}, {44, 55, 0.035f}, {56, 60, 0.06f}}},
      // R(32.5) = 32, R(45.5) = 46 (halves go to the even neighbour), R(58.5) = 58
      {65, {{0, 32, 0.01f}, {33, 46, 0.02f}, {47, 58, 0.035f}, {59, 64, 0.06f}}},
  };
  for (const auto& c : cases) {
    // Each result is passed into the next call as the current delay, the way a running spin
    // carries it from step to step. It starts again at 0.01 for each spin length.
    float delay = 0.01f;
    for (const auto& r : c.ranges)
      for (int k = r.from; k <= r.to; ++k) {
        delay = FortuneWheel::StepDelay(c.n, k, delay);
        EXPECT_FLOAT_EQ(delay, r.delay) << "n " << c.n << " step " << k;
      }
  }
}

// Only exact multiples of 36 degrees name a slot. 18 is halfway between two slots and 35 is one
// degree short, and both give -1, so a spin has to end exactly on a sector to pay.
TEST(FortuneWheel, SectorAnglesSelectTheTenSlotsAndAFullTurnIsTheFirst) {
  for (int k = 0; k < 10; ++k) EXPECT_EQ(FortuneWheel::SectorAt(36 * k), k);
  EXPECT_EQ(FortuneWheel::SectorAt(360), 0);
  EXPECT_EQ(FortuneWheel::SectorAt(18), -1);
  EXPECT_EQ(FortuneWheel::SectorAt(35), -1);
}

// The wheel and inventory pointers stay null until OpenWheel has run, so each test calls it before
// touching either of them.
struct WheelScene : metatest::MenuScene {
  FortuneWheel* wheel = nullptr;
  game::Inventory* inventory = nullptr;

  explicit WheelScene(std::uint64_t seed = 1) : MenuScene(seed) {}
  // This returns void because the fatal ASSERT macros need it. A failure here leaves only this
  // function, and the calling test goes on.
  void OpenWheel() {
    Load();
    Open("wheel");
    wheel = FortuneWheel::Instance(w);
    ASSERT_NE(wheel, nullptr);
    inventory = wheel->_inventory.get();
    ASSERT_NE(inventory, nullptr);
  }
  // The rounding removes floating point noise from the rotation. An angle of 359.999 rounds to
  // 360, and the remainder then turns it into 0, the same sector.
  int Angle() { return static_cast<int>(std::nearbyint(wheel->transform()->localEulerAngles().z)) % 360; }
  // The inventory reports its counts as text, hence the conversion.
  int Units(const std::string& name) { return std::stoi(inventory->CountItemByName(name)); }
};

TEST(FortuneWheel, ExactlyTwoHundredBuysOneSpinThatStopsOnASectorAndPaysIt) {
  // Spins of odd and even lengths: from 0 degrees an odd one needs the extra step.
  bool sawOdd = false, sawEven = false;
  // The length of a spin depends on the seed, so seeds are tried until one odd and one even length
  // have been seen, twelve at most. The check after the loop fails if either kind never came up.
  for (std::uint64_t seed = 1; seed <= 12 && !(sawOdd && sawEven); ++seed) {
    WheelScene s(seed);
    s.OpenWheel();
    ASSERT_EQ(s.Angle(), 0);
    MoneyManager::SetCoins(s.w, 200);
    s.Step();
    EXPECT_EQ(s.TextAt("MetaCanvas/Wheel/Exp")->text, "Exp: 200");
    s.wheel->SpinForExp();
    // The first call has already taken the 200 and cleared _isAbleToSpin. If the second one
    // charged as well, the count would not be exactly 0.
    s.wheel->SpinForExp();  // a double tap, and too little left: charged once
    EXPECT_EQ(MoneyManager::coinsCount(s.w), 0);
    EXPECT_FALSE(s.wheel->_isAbleToSpin);
    const int n = s.wheel->_steps;
    EXPECT_GE(n, 60);
    EXPECT_LT(n, 100);
    (n % 2 ? sawOdd : sawEven) = true;
    // The longest spin waits about three seconds at 60 frames a second.
    s.Seconds(5.f);
    ASSERT_TRUE(s.wheel->_isAbleToSpin) << "seed " << seed;
    // Each step turns 18 degrees, half a sector, so an odd count needs one more step to reach a
    // sector. For n = 61 this is 18 * 62 = 1116, which leaves 36 and selects slot 1; for n = 60 it
    // is 1080, which leaves 0 and selects slot 0.
    const int expected = (18 * (n + n % 2)) % 360;
    EXPECT_EQ(s.Angle(), expected) << "n " << n;
    const auto& slot = s.wheel->_winSlots[static_cast<std::size_t>(expected / 36)];
    EXPECT_TRUE(s.w.log().Contains(slot.WinName)) << "n " << n;
    // The spin left the count at 0, so after a currency prize the count equals the prize itself.
    // For an item prize it is enough that the first item listed is now in the inventory.
    if (slot.IsExp) EXPECT_EQ(MoneyManager::coinsCount(s.w), slot.ExpWin) << "n " << n;
    else EXPECT_GT(s.Units(game::TemplateItem(s.w, slot.Items[0])->ItemTemplate->ItemName), 0) << "n " << n;
  }
  EXPECT_TRUE(sawOdd && sawEven);
}

TEST(FortuneWheel, ClosingTheWheelMidSpinStillStopsOnASectorAndPays) {
  WheelScene s;
  s.OpenWheel();
  MoneyManager::SetCoins(s.w, 200);
  s.wheel->SpinForExp();
  s.Seconds(0.3f);
  ASSERT_FALSE(s.wheel->_isAbleToSpin);
  const int n = s.wheel->_steps;
  // The menu manager is called directly and not through Open, which would also run a frame. The
  // checks that follow therefore show that the spin is finished and paid within the closing call
  // itself.
  game::MenuManager::Instance(s.w)->OpenMenu("main");
  EXPECT_TRUE(s.wheel->_isAbleToSpin) << "the paid spin is not left hanging";
  const int expected = (18 * (n + n % 2)) % 360;
  EXPECT_EQ(s.Angle(), expected);
  EXPECT_TRUE(s.w.log().Contains(s.wheel->_winSlots[static_cast<std::size_t>(expected / 36)].WinName));
  // Opened again, it spins again.
  s.Open("wheel");
  MoneyManager::SetCoins(s.w, 200);
  s.wheel->SpinForExp();
  EXPECT_FALSE(s.wheel->_isAbleToSpin);
}

// 199 is one below the price, the nearest count that has to be refused. The angle is read a second
// later, so a spin that began without charging would show too.
TEST(FortuneWheel, TooLittleCurrencyStartsNothing) {
  WheelScene s;
  s.OpenWheel();
  MoneyManager::SetCoins(s.w, 199);
  s.wheel->SpinForExp();
  EXPECT_TRUE(s.wheel->_isAbleToSpin);
  EXPECT_EQ(MoneyManager::coinsCount(s.w), 199);
  s.Seconds(1.f);
  EXPECT_EQ(s.Angle(), 0);
}

TEST(FortuneWheel, APistolOrFlashlightPrizeForAnOwnerBecomesAmmunitionOrABattery) {
  WheelScene s;
  s.OpenWheel();
  // This builds a slot that holds only the named item, using the template from the wheel's own
  // sectors. Other items of the same sector are left out, so they cannot add to the counts checked
  // below. If no sector has the item, the list stays empty and the check reports it.
  auto prize = [&](const char* item) {
    game::WheelSlot slot;
    slot.WinName = item;
    for (const auto& sector : s.wheel->_winSlots)
      for (const auto& tpl : sector.Items)
        if (game::TemplateItem(s.w, tpl)->ItemTemplate->ItemName == item) slot.Items = {tpl};
    EXPECT_FALSE(slot.Items.empty()) << "the wheel has a " << item << " sector";
    return slot;
  };
  const game::WheelSlot pistol = prize("Pistol"), light = prize("FlashLight");
  // Prizes are given directly, without a spin, so the same one can be won twice in a row. The
  // first win makes the player an owner, and the second is the one that has to be exchanged.
  s.wheel->GetWin(pistol);
  EXPECT_EQ(s.Units("Pistol"), 1) << "a player without one gets the pistol";
  EXPECT_EQ(s.Units("Ammo"), 0);
  s.wheel->GetWin(pistol);
  EXPECT_EQ(s.Units("Pistol"), 1);
  EXPECT_GT(s.Units("Ammo"), 0) << "an owner gets the ammunition instead";
  s.wheel->GetWin(light);
  s.wheel->GetWin(light);
  EXPECT_EQ(s.Units("FlashLight"), 1);
  EXPECT_GT(s.Units("Battery"), 0);
  // The inventory saved itself: the preference store holds the pistol.
  EXPECT_NE(s.w.prefs().GetInt("SlotItemID0"), 0);
}

TEST(FortuneWheel, AnAdSpinStartsOnlyWhenTheVideoPaysAndCostsNothing) {
  WheelScene s;
  auto& ads = platform::cloud::ServiceSettings::Of(s.w).ads;
  // The ad settings are filled in before the MobileAds component is created, so they are already
  // in place when it starts.
  ads.appKey = "test-key";
  ads.loadSeconds = 0;
  // Watching takes one second, so closing the video after 0.3 seconds comes before the reward.
  ads.watchSeconds = 1;
  auto* adsObject = s.w.CreateObject("Ads");
  adsObject->AddComponent<game::MobileAds>();
  s.Step();
  s.OpenWheel();
  auto& net = platform::ads::AdNetwork::Of(s.w);
  MoneyManager::SetCoins(s.w, 50);
  ASSERT_TRUE(net.IsRewardedVideoAvailable());
  s.wheel->SpinForAd();
  s.Seconds(0.3f);
  net.CloseAd();  // closed before the reward
  s.Seconds(0.3f);
  EXPECT_TRUE(s.wheel->_isAbleToSpin);
  // The step count of a wheel that has not spun is 0, so this also rules out a spin that started
  // and ended between the checks.
  EXPECT_EQ(s.wheel->_steps, 0) << "no spin without the reward";
  ASSERT_TRUE(net.IsRewardedVideoAvailable());
  s.wheel->SpinForAd();
  // The spin starts at some frame after the video has paid, so the test polls for it, up to three
  // seconds, and does not count on a fixed frame.
  ASSERT_TRUE(s.h.Until([&] { return !s.wheel->_isAbleToSpin; }, 3.f, metatest::kFrame)) << "the watched video spins";
  s.wheel->SpinForAd();  // refused while spinning
  s.Seconds(5.f);
  EXPECT_TRUE(s.wheel->_isAbleToSpin);
  // The prize may itself be currency, so the count can rise above 50 but must not fall below it.
  EXPECT_GE(MoneyManager::coinsCount(s.w), 50) << "an ad spin charges nothing";
}

}  // namespace
