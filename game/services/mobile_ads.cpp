/*
 * Turns ad network events into pauses, reloads, rewards and analytics. Awake settles which
 * instance survives; Start sets up the network, subscribes, loads an interstitial and starts a
 * one-second timer. From then on the callbacks drive it: opening an ad pauses the game, closing it
 * or failing to show it resumes play and loads the next one, and a failed load is retried after a
 * delay. The reason stored when a rewarded video is requested decides, once the reward arrives,
 * whether the wheel registered in the per-world Statics spins.
 */
#include "game/services/mobile_ads.h"

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/service_settings.h"

namespace game {

namespace ads = platform::ads;

MobileAds* MobileAds::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

// Holds one wheel per world, so a later registration replaces the earlier one. The reward callback
// checks the wheel handle before calling startSpin, so startSpin may refer to the wheel.
void MobileAds::RegisterFortuneWheel(engine::World& w, engine::Component* wheel, std::function<void()> startSpin) {
  auto& s = w.Shared<Statics>();
  s.wheel = wheel;
  s.startSpin = std::move(startSpin);
}

void MobileAds::Awake() {
  auto& s = world().Shared<Statics>();
  // A handle whose component is gone tests false, so a new instance can take over after the old
  // one dies.
  if (s.Instance && s.Instance.get() != this) {
    duplicate_ = true;
    world().Destroy(gameObject());
    return;
  }
  s.Instance = this;
  world().log().Info("ADS initialized");
  world().DontDestroyOnLoad(gameObject());
}

void MobileAds::Start() {
  // Covers Start still running on an instance that Awake marked for destruction; it would
  // subscribe every event a second time.
  if (duplicate_) return;
  auto& net = ads::AdNetwork::Of(world());
  net.SetConsent(true);
  net.SetMetaData("do_not_sell", "false");
  net.SetMetaData("is_child_directed", "false");
  net.SetClientSideCallbacks(true);
  if (AppKey.empty()) AppKey = platform::cloud::ServiceSettings::Of(world()).ads.appKey;
  net.Init(AppKey, {ads::AdUnit::RewardedVideo, ads::AdUnit::Interstitial, ads::AdUnit::Banner});
  // Comes before the first load, so a failure of that load reaches the retry handler.
  Subscribe();
  net.ShouldTrackNetworkState(true);
  LoadInterstitial();
  StartCoroutine(InterstitialTimer());
}

void MobileAds::Subscribe() {
  auto& net = ads::AdNetwork::Of(world());
  engine::Handle<MobileAds> self(this);
  // Every callback goes through a handle: the network outlives this component.
  auto on = [&](auto& event, auto handler) {
    // Event arguments follow the component, so each handler lists its event's own parameters; the
    // token lets OnDestroy remove just this subscription.
    int token = event.Add([self, handler](auto&&... args) {
      if (self) handler(*self, args...);
    });
    unsubscribe_.push_back([&event, token] { event.Remove(token); });
  };
  on(net.onImpressionSuccess, [](MobileAds& m, const ads::ImpressionData* d) { m.OnImpression(d); });
  on(net.onInterstitialOpened, [](MobileAds& m) { m.Pause(true); });
  on(net.onInterstitialClosed, [](MobileAds& m) {
    m.Pause(false);
    m.world().log().Info("interstitial closed");
    m.LoadInterstitial();
  });
  on(net.onInterstitialShowFailed, [](MobileAds& m, const ads::AdError&) {
    m.Pause(false);
    m.world().log().Info("failed to show interstition");
    m.LoadInterstitial();
  });
  on(net.onInterstitialLoadFailed, [](MobileAds& m, const ads::AdError&) {
    m.world().log().Info("failed to load interstitial");
    // Another failure comes back here, so loading is tried again about every 2 seconds until it
    // succeeds.
    m.Invoke<&MobileAds::LoadInterstitial>(2.f);
  });
  on(net.onRewardedOpened, [](MobileAds& m) {
    m.Pause(true);
    m.world().log().Info("Rewarded ad opened");
  });
  on(net.onRewardedStarted, [](MobileAds& m) {
    m.Pause(true);
    m.world().log().Info("Rewarded ad displayed");
  });
  on(net.onRewardedEnded, [](MobileAds& m) {
    m.world().log().Info("reward video ended");
    m.LoadRewardedVideo();
  });
  on(net.onRewarded, [](MobileAds& m, const ads::Placement&) {
    m.world().log().Info("Received reward");
    auto& s = m.world().Shared<Statics>();
    if (m._name == kSpinReason) {
      if (s.wheel && s.startSpin) s.startSpin();
      else m.world().log().Warning("a spin was earned but no fortune wheel is registered");
    }
    m.LoadRewardedVideo();
  });
  on(net.onRewardedClosed, [](MobileAds& m) {
    m.Pause(false);
    m.world().log().Info("reward video was closed");
    m.LoadRewardedVideo();
  });
  on(net.onRewardedShowFailed, [](MobileAds& m, const ads::AdError&) {
    m.Pause(false);
    m.world().log().Info("Failed to show reward video");
    m.LoadRewardedVideo();
  });
  on(net.onRewardedLoadFailed, [](MobileAds& m, const ads::AdError&) {
    m.world().log().Info("Failed to load reward video");
    m.Invoke<&MobileAds::LoadRewardedVideo>(2.f);
  });
  on(net.onBannerLoadFailed, [](MobileAds& m, const ads::AdError&) { m.Invoke<&MobileAds::CreateAndLoad_Banner>(2.5f); });
  on(net.onBannerScreenDismissed, [](MobileAds& m) {
    m.world().log().Info("failed to load banner");
    m.Invoke<&MobileAds::CreateAndLoad_Banner>(2.f);
  });
}

void MobileAds::OnDestroy() {
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
}

void MobileAds::OnApplicationPause(bool paused) {
  if (!duplicate_) ads::AdNetwork::Of(world()).OnApplicationPause(paused);
}

// Sets fixed values rather than counting, so opened and started may both pause and a single close
// brings time scale and volume back to 1.
void MobileAds::Pause(bool on) {
  world().time().timeScale = on ? 0.f : 1.f;
  engine::AudioListener::set_volume(world(), on ? 0.f : 1.f);
}

engine::Coroutine MobileAds::InterstitialTimer() {
  for (;;) {
    // Tested before each wait: from 0, thirty waits bring counter to 30 and the next pass tries to
    // show. With no ad ready the count keeps rising, so 31, 32 and so on try again.
    if (counter >= kInterstitialEvery) Show_InterstitialAd();
    co_await engine::WaitForSeconds(1.f);
    ++counter;
  }
}

void MobileAds::Show_InterstitialAd() {
  world().log().Info("SHOW INTERSTITIAL");
  auto& net = ads::AdNetwork::Of(world());
  if (!net.IsInterstitialReady()) return;
  // Reset before the outcome is known: if the show then fails, the timer tries again only once
  // counter is back at 30.
  counter = 0;
  net.ShowInterstitial();
}

void MobileAds::Show_RewardVideo() { ShowRewardVideoFor(""); }

void MobileAds::Show_RewardVideo(std::string name) { ShowRewardVideoFor(std::move(name)); }

void MobileAds::ShowRewardVideoFor(std::string name) {
  world().log().Info("SHOW REWARD");
  // Stored before the show because the reward callback reads it. The overload without a reason
  // stores an empty string, which replaces an earlier "spin".
  _name = std::move(name);
  auto& net = ads::AdNetwork::Of(world());
  if (net.IsRewardedVideoAvailable()) net.ShowRewardedVideo();
}

void MobileAds::CreateAndLoad_Banner() {
  world().log().Info("SHOW BANNER");
  ads::AdNetwork::Of(world()).LoadBanner(ads::BannerSize::Adaptive, ads::BannerPosition::Top);
}

void MobileAds::Hide_Banner() {
  auto& net = ads::AdNetwork::Of(world());
  net.HideBanner();
  net.DestroyBanner();
}

void MobileAds::LoadInterstitial() { ads::AdNetwork::Of(world()).LoadInterstitial(); }

void MobileAds::LoadRewardedVideo() { ads::AdNetwork::Of(world()).LoadRewardedVideo(); }

// Tests that a revenue is present, not its size, so 0 is still reported. Both events carry the
// same parameters: a revenue of 0.02 goes out as "value" 0.02 in each.
void MobileAds::OnImpression(const ads::ImpressionData* d) {
  // Only a paid impression is worth reporting.
  if (!d || !d->revenue) return;
  std::vector<platform::cloud::AnalyticsParameter> params{
      {"ad_platform", std::string(kAdPlatform)}, {"ad_source", d->adNetwork},     {"ad_unit_name", d->adUnit},
      {"ad_format", d->instanceName},            {"currency", std::string("USD")}, {"value", *d->revenue}};
  auto& analytics = platform::cloud::Analytics::Of(world());
  analytics.LogEvent("ad_impression", params);
  analytics.LogEvent("ad_mediation", params);
}

// Show_RewardVideo has two overloads, so the cast picks the one taking a reason.
void MobileAds::Register(engine::TypeBuilder<MobileAds>& t) {
  t.field<&MobileAds::counter>("counter", engine::kState)
      .field<&MobileAds::_name>("_name", engine::kState)
      .method<&MobileAds::Show_InterstitialAd>("Show_InterstitialAd")
      .method<static_cast<void (MobileAds::*)(std::string)>(&MobileAds::Show_RewardVideo)>("Show_RewardVideo")
      .method<&MobileAds::CreateAndLoad_Banner>("CreateAndLoad_Banner")
      .method<&MobileAds::Hide_Banner>("Hide_Banner")
      .method<&MobileAds::LoadInterstitial>("LoadInterstitial")
      .method<&MobileAds::LoadRewardedVideo>("LoadRewardedVideo");
}

}  // namespace game
