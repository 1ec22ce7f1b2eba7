// The online services where the game has them: the ad component from the start scene on, the
// banner on the menu screens and gone in the level, scripted runs that no ad interrupts, and
// the bundle scene fetching the test bundle from the app's loopback server.
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/look.h"
#include "game/services/mobile_ads.h"
#include "platform/ads/ad_network.h"
#include "platform/http/test_bundle_server.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

namespace ads = platform::ads;

// Drives a whole game session with real content through script commands and reads the results from
// the world, its log and the ad network. A test calls Start first, then sends commands with Run,
// which must return 0, and then looks at client 1 through w() and network(). The ad tests differ
// in whether Start turns ads on; the bundle test gives it the address of a loopback server
// instead.
class ServicesInScenes : public test::RealContentRun {
 protected:
  // Creates the session that w() and network() dereference, so neither may be used before it.
  // Preferences stay in memory, which keeps one test's values out of the next.
  void Start(bool adsOn, const std::string& bundleUrl = "") {
    SessionOptions o;
    o.memoryPrefs = true;
    o.ads = adsOn;
    o.bundleUrl = bundleUrl;
    session = std::make_unique<Session>(o, test::RealContent(), out, err);
    session->Step();
    interp = std::make_unique<Interpreter>(*session, out, err);
  }
  engine::World& w() { return session->world(1); }
  ads::AdNetwork& network() { return ads::AdNetwork::Of(w()); }
};

TEST_F(ServicesInScenes, TheMenuShowsTheBannerAndTheFirstLevelEntryTakesItAwayWithoutAnInterstitial) {
  Start(true);
  ASSERT_EQ(Run("seconds 2"), 0);
  ASSERT_NE(game::MobileAds::Instance(w()), nullptr);
  EXPECT_EQ(network().bannerState(), ads::BannerState::Shown);
  EXPECT_EQ(network().bannerPosition(), ads::BannerPosition::Top);

  ASSERT_EQ(Run("scene Menu\nseconds 2"), 0);
  EXPECT_EQ(w().FindObjectsOfType<game::MobileAds>().size(), 1u) << "the start scene's ad component survives alone";
  EXPECT_EQ(network().bannerState(), ads::BannerState::Shown);

  ASSERT_EQ(Run("solo\nseconds 2"), 0);
  EXPECT_EQ(w().activeScene().name, "SchoolScene");
  EXPECT_NE(network().bannerState(), ads::BannerState::Shown);
  // The fallback is 0, so reading 1 shows that the key was really written.
  EXPECT_EQ(w().prefs().GetInt("IsNewPlayer", 0), 1);
  EXPECT_EQ(network().interstitialShows(), 0);
  EXPECT_EQ(w().time().timeScale, 1.f);
}

TEST_F(ServicesInScenes, WithoutFillTheTimerKeepsTryingAndTheScriptedGameNeverPauses) {
  Start(false);
  ASSERT_EQ(Run("seconds 33"), 0);
  // The log line proves an attempt was made, while the zero count below proves that no ad came up.
  EXPECT_TRUE(w().log().Contains("SHOW INTERSTITIAL"));
  EXPECT_EQ(network().interstitialShows(), 0);
  // 33 seconds were played, so a bound of 32 leaves the counter one second of slack.
  EXPECT_GE(game::MobileAds::Instance(w())->counter, 32);
  EXPECT_EQ(w().time().timeScale, 1.f);
}

TEST_F(ServicesInScenes, TheBundleSceneCreatesTheServedObjectWithItsLook) {
  std::ifstream file(test::SourceDir() + "/content/bundles/testbundle.json");
  ASSERT_TRUE(file);
  std::string bundle((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  platform::http::TestBundleServer server(bundle);
  ASSERT_NE(server.port(), 0);
  Start(false, server.url());
  ASSERT_EQ(Run("scene Bundles"), 0);
  EXPECT_TRUE(w().Find("LoadBundle")) << "the indicator shows while the bundle comes";
  // The download runs on a worker in real time.
  for (int i = 0; i < 5000 && !w().Find("BundledObject(Clone)") && !w().log().Contains("BundleWebLoader:"); ++i) {
    // Up to 5000 passes of at least a millisecond give the download five seconds or more. A
    // "BundleWebLoader:" log line also ends the wait, so a reported failure reaches the assertion
    // without using up the time.
    session->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more step after the object appears, before the indicator is expected to be gone.
  session->Step();
  engine::GameObject* crate = w().Find("BundledObject(Clone)");
  ASSERT_NE(crate, nullptr) << out.str() << err.str();
  EXPECT_NE(crate->GetComponent<engine::Look>(), nullptr);
  EXPECT_EQ(w().Find("LoadBundle"), nullptr) << "the indicator goes once the object is there";
}

}  // namespace
}  // namespace lanterns
