// Advertisements: rewarded videos and their reasons, the interstitial timer, the first level
// entry, the banner, the pause while an ad is open and the impressions reported to analytics.
#include "game/services/mobile_ads.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "game/game_types.h"
#include "game/services/ads_in_menu.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/service_settings.h"

namespace {

namespace ads = platform::ads;
namespace cloud = platform::cloud;

/// Stands in for the fortune wheel a "spin" reward starts.
struct Wheel : engine::Component {};

// The settings are filled in before any ad component exists. Loading takes no time and watching
// one second, so the short waits in the tests are enough to open, finish and close an ad.
struct AdsFixture : ::testing::Test {
  engine::World w;
  game::MobileAds* mobileAds = nullptr;
  int spins = 0;

  AdsFixture() {
    game::RegisterGameTypes();
    auto& s = cloud::ServiceSettings::Of(w).ads;
    s.appKey = "test-app-key";
    s.loadSeconds = 0;
    s.watchSeconds = 1;
    s.revenueUsd = 0.25;
  }
  // Kept apart from the constructor so that a test can still change settings, such as the fill
  // rate, before the network starts. It uses up 0.1 seconds, which counts towards the interstitial
  // timer.
  void StartAds() {
    auto* go = w.CreateObject("Ads");
    mobileAds = go->AddComponent<game::MobileAds>();
    // Stands in for the real wheel: each paid spin raises the counter, so the tests can tell one
    // reward from two.
    game::MobileAds::RegisterFortuneWheel(w, go->AddComponent<Wheel>(), [this] { ++spins; });
    Seconds(0.1f);
  }
  ads::AdNetwork& net() { return ads::AdNetwork::Of(w); }
  void Seconds(float s) { w.StepSeconds(s); }
  // Compares whole lines, so a longer message that merely contains the text is not counted.
  std::size_t LinesWith(const std::string& text) const {
    std::size_t n = 0;
    for (auto& l : w.log().lines()) n += l.text == text;
    return n;
  }
};

TEST_F(AdsFixture, StartUpInitialisesTheNetworkWithTheSettingsKeyOnce) {
  StartAds();
  EXPECT_TRUE(w.log().Contains("ADS initialized"));
  EXPECT_TRUE(net().initialised());
  EXPECT_EQ(net().appKey(), "test-app-key");
  // The key goes to the network but must stay out of the log.
  EXPECT_FALSE(w.log().Contains("test-app-key"));
  EXPECT_TRUE(net().consent() && net().trackingNetworkState() && net().clientSideCallbacks());
  EXPECT_EQ(net().metaData().at("do_not_sell"), "false");
  EXPECT_EQ(net().metaData().at("is_child_directed"), "false");
  EXPECT_TRUE(net().IsInterstitialReady());
  // A second ad component (a menu loaded again) removes its object.
  auto* again = w.CreateObject("Ads2");
  // Placed on an object of its own, so that removing that object leaves the first instance alone.
  again->AddComponent<game::MobileAds>();
  Seconds(0.1f);
  EXPECT_EQ(game::MobileAds::Instance(w), mobileAds);
  EXPECT_EQ(w.FindObjectsOfType<game::MobileAds>().size(), 1u);
}

TEST_F(AdsFixture, ASpinVideoPaysOneSpinOnlyWhenWatchedAndAVideoWithoutReasonPaysNothing) {
  StartAds();
  ASSERT_TRUE(net().IsRewardedVideoAvailable());
  mobileAds->Show_RewardVideo("spin");
  Seconds(0.2f);
  // 0.2 seconds into a one-second video the ad is still open, so time and sound must both be off.
  EXPECT_EQ(w.time().timeScale, 0.f);
  EXPECT_EQ(engine::AudioListener::volume(w), 0.f);
  net().CloseAd();  // closed before the reward
  Seconds(0.2f);
  EXPECT_EQ(spins, 0);
  EXPECT_EQ(w.time().timeScale, 1.f);
  EXPECT_EQ(engine::AudioListener::volume(w), 1.f);
  EXPECT_TRUE(w.log().Contains("reward video was closed"));

  ASSERT_TRUE(net().IsRewardedVideoAvailable());
  mobileAds->Show_RewardVideo("spin");
  // Covers the one-second video although the game's time scale is 0, so the ad's clock must not
  // depend on it.
  Seconds(1.5f);  // watched: ended, rewarded, closed
  EXPECT_EQ(spins, 1);
  EXPECT_TRUE(w.log().Contains("Received reward"));
  EXPECT_EQ(w.time().timeScale, 1.f);

  ASSERT_TRUE(net().IsRewardedVideoAvailable());
  mobileAds->Show_RewardVideo();
  Seconds(1.5f);
  // Still 1: the video without a reason must not reuse the "spin" of the one before.
  EXPECT_EQ(spins, 1);
  // Of the three videos shown, the first was closed early, so two rewards were received. A reward
  // without a reason is still logged, it just pays nothing.
  EXPECT_EQ(LinesWith("Received reward"), 2u);
  EXPECT_EQ(LinesWith("SHOW REWARD"), 3u);
}

TEST_F(AdsFixture, WithNoInterstitialEverReadyOneIsTriedEverySecondFromThe30thSecond) {
  // Must be set before StartAds, or an interstitial could already be loaded.
  cloud::ServiceSettings::Of(w).ads.fillRate = 0;
  StartAds();
  // With the 0.1 seconds of StartAds this is 29.6 seconds, just short of the first attempt. The
  // next second reaches 30.6 and gives one attempt.
  Seconds(29.5f);
  EXPECT_EQ(LinesWith("SHOW INTERSTITIAL"), 0u);
  Seconds(1.f);
  EXPECT_EQ(LinesWith("SHOW INTERSTITIAL"), 1u);
  Seconds(3.f);
  // At 33.6 seconds the attempts of seconds 30, 31, 32 and 33 make four. As nothing was shown, the
  // counter keeps rising, unlike after a shown ad.
  EXPECT_EQ(LinesWith("SHOW INTERSTITIAL"), 4u);
  EXPECT_GE(mobileAds->counter, 33);
  EXPECT_EQ(net().interstitialShows(), 0);
  EXPECT_TRUE(w.log().Contains("failed to load interstitial"));
}

TEST_F(AdsFixture, AShownInterstitialPausesTheGameAndRestartsTheCount) {
  StartAds();
  // The ad opens at about 30 seconds and is watched for one, so by 31.1 it has closed and time
  // runs again.
  Seconds(31.f);
  EXPECT_EQ(net().interstitialShows(), 1);
  EXPECT_EQ(w.time().timeScale, 1.f);  // watched and closed again
  EXPECT_TRUE(w.log().Contains("interstitial closed"));
  // Without a restart the counter would stand near 31 here.
  EXPECT_LT(mobileAds->counter, 5);
}

TEST_F(AdsFixture, TheFirstLevelEntryStoresIsNewPlayerAndShowsNoInterstitialTheNextShowsOne) {
  StartAds();
  w.CreateObject("Menu")->AddComponent<game::AdsInMenu>();
  Seconds(0.1f);
  EXPECT_EQ(net().bannerState(), ads::BannerState::Shown);
  EXPECT_EQ(net().bannerPosition(), ads::BannerPosition::Top);

  auto* level = w.CreateObject("Level");
  level->AddComponent<game::AdsInGame>();
  Seconds(0.1f);
  // The stored value is what tells the second entry from the first, so it has to outlive the level
  // object destroyed below.
  EXPECT_EQ(w.prefs().GetInt("IsNewPlayer"), 1);
  EXPECT_EQ(net().interstitialShows(), 0);
  EXPECT_EQ(net().bannerState(), ads::BannerState::None);

  // The second entry needs a new component, since the decision is made as the level starts.
  w.Destroy(level);
  w.CreateObject("Level")->AddComponent<game::AdsInGame>();
  Seconds(0.1f);
  EXPECT_EQ(net().interstitialShows(), 1);
}

TEST_F(AdsFixture, PaidImpressionsAreReportedTwiceWithTheSixParametersAndUnpaidOnesNotAtAll) {
  StartAds();
  mobileAds->Show_InterstitialAd();
  Seconds(0.1f);
  auto events = cloud::Analytics::Of(w).events();
  // One shown ad gives two events with different names, not the same event repeated.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "ad_impression");
  EXPECT_EQ(events[1].name, "ad_mediation");
  std::vector<std::string> names;
  for (auto& p : events[0].parameters) names.push_back(p.name);
  // The order is checked too, and the lines below rely on it when they pick parameters by index.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"}));
  EXPECT_EQ(std::get<std::string>(events[0].parameters[0].value), "Lanterns Ads");
  EXPECT_EQ(std::get<std::string>(events[0].parameters[2].value), "interstitial");
  EXPECT_EQ(std::get<std::string>(events[0].parameters[4].value), "USD");
  // 0.25 has an exact binary form, so comparing doubles for equality is fine here.
  EXPECT_EQ(std::get<double>(events[0].parameters[5].value), 0.25);

  cloud::Analytics::Of(w).Clear();
  // An empty revenue, unlike a revenue of 0, makes the coming impressions unpaid.
  cloud::ServiceSettings::Of(w).ads.revenueUsd.reset();
  // Lets the interstitial run its one second and close before the video is requested.
  Seconds(1.5f);
  mobileAds->Show_RewardVideo();
  Seconds(0.2f);
  // Proves that the video was really shown, so the empty event list is due to the missing revenue.
  EXPECT_EQ(net().rewardedShows(), 1);
  EXPECT_TRUE(cloud::Analytics::Of(w).events().empty());
}

TEST_F(AdsFixture, BannerFailuresAreRetriedAfterTwoAndAHalfSeconds) {
  cloud::ServiceSettings::Of(w).ads.fillRate = 0;
  StartAds();
  mobileAds->CreateAndLoad_Banner();
  Seconds(2.f);
  // At 2 seconds only the first load has been made; the retry is due at 2.5, so at 3 seconds there
  // are two, and a third would not come before 5.
  EXPECT_EQ(net().bannerLoads(), 1);
  Seconds(1.f);
  EXPECT_EQ(net().bannerLoads(), 2);
  net().SimulateBannerScreenDismissed();
  Seconds(0.1f);
  EXPECT_TRUE(w.log().Contains("failed to load banner"));
}

}  // namespace

namespace {

/// The log of a minute of ads at half fill, with every kind of ad requested along the way.
std::vector<std::string> HalfFillMinute(std::uint64_t seed) {
  game::RegisterGameTypes();
  engine::World w(engine::WorldOptions{seed, "ads"});
  auto& s = cloud::ServiceSettings::Of(w).ads;
  s.fillRate = 0.5;
  s.loadSeconds = 0.5;
  s.watchSeconds = 2;
  auto* ads = w.CreateObject("Ads")->AddComponent<game::MobileAds>();
  for (int second = 0; second < 60; ++second) {
    // Asks for a video at seconds 0, 7 and so on up to 56, nine times, and for a banner six times.
    // Interstitials need no call, as the component's own timer tries them.
    if (second % 7 == 0) ads->Show_RewardVideo("spin");
    if (second % 11 == 0) ads->CreateAndLoad_Banner();
    w.StepSeconds(1.f);
  }
  std::vector<std::string> lines;
  // The frame number goes into each line, so the same messages at different times count as a
  // difference.
  for (auto& l : w.log().lines()) lines.push_back(std::to_string(l.frame) + " " + l.text);
  return lines;
}

TEST(MobileAdsDeterminism, TheSameSeedGivesTheSameAdsFrameForFrame) {
  auto first = HalfFillMinute(7);
  EXPECT_EQ(first, HalfFillMinute(7));
  EXPECT_NE(first, HalfFillMinute(8));  // the fill draws do depend on the seed
}

}  // namespace
