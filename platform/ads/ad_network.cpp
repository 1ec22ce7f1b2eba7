/*
 * Runs simulated ads as a small state machine driven by OnFrameStart. A load request waits in
 * loads_ until its due time, then FinishLoad draws whether it fills and sets the unit's ready flag
 * or banner state. Showing a full-screen ad uses up that flag and occupies open_, which holds one
 * ad at a time until Close frees it. Listeners are reached only through the events_ queue, so no
 * public call fires them before it returns, apart from OnFrameStart itself. Init has to come
 * first, since loads are refused until it has recorded the units to serve.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/cloud/service_settings.h"

namespace platform::ads {

namespace {
const cloud::AdSettings& Settings(engine::World& w) { return cloud::ServiceSettings::Of(w).ads; }
}  // namespace

namespace {
// A seed drawn from a copy of the world's generator: replayable with the world's seed, and
// starting the ad network does not shift the game's own sequence (the level's spawn points).
std::uint64_t FillSeed(engine::World& world) {
  engine::Random copy = world.random();
  return copy.NextU64() ^ 0x6164732d66696c6cull;
}
}  // namespace

AdNetwork::AdNetwork(engine::World& world) : world_(world), random_(FillSeed(world)) {}

AdNetwork& AdNetwork::Of(engine::World& world) {
  if (auto* s = world.GetSystem<AdNetwork>()) return *s;
  return world.AddSystem<AdNetwork>(world);
}

double AdNetwork::Now() const { return world_.time().realtimeSinceStartup; }

void AdNetwork::SetMetaData(const std::string& key, const std::string& value) {
  // A handful of flags; a runaway caller cannot grow the map without bound.
  if (metaData_.size() < 64 || metaData_.count(key)) metaData_[key] = value.substr(0, 256);
}

void AdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  // Only the first call counts; the key and units of a later one are ignored.
  if (initialised_) return;
  initialised_ = true;
  appKey_ = appKey;
  for (AdUnit u : units) {
    servesRewarded_ |= u == AdUnit::RewardedVideo;
    servesInterstitial_ |= u == AdUnit::Interstitial;
    servesBanner_ |= u == AdUnit::Banner;
  }
  if (appKey.empty()) world_.log().Info("ads: no application key is set; test ads only");
  // Rewarded videos load by themselves once the network is up.
  if (servesRewarded_) StartLoad(LoadKind::Rewarded);
}

void AdNetwork::StartLoad(LoadKind kind) {
  for (auto& l : loads_)
    if (l.kind == kind) return;  // one request in flight per unit
  loads_.push_back({kind, Now() + Settings(world_).loadSeconds});
}

void AdNetwork::FinishLoad(LoadKind kind) {
  // A draw below the rate fills: at 0.8, a draw of 0.5 fills and 0.9 does not. The second test
  // makes a rate of 1 fill whatever the draw, which is still taken.
  bool fill = random_.value() < static_cast<float>(Settings(world_).fillRate) || Settings(world_).fillRate >= 1.0;
  AdError noFill{kNoFill, "No ads to show"};
  switch (kind) {
    case LoadKind::Interstitial:
      interstitialReady_ = fill;
      Queue([this, fill, noFill] { fill ? onInterstitialReady.Fire() : onInterstitialLoadFailed.Fire(noFill); });
      break;
    case LoadKind::Rewarded:
      rewardedReady_ = fill;
      // Success queues no event here; callers learn of it by polling IsRewardedVideoAvailable.
      if (!fill) Queue([this, noFill] { onRewardedLoadFailed.Fire(noFill); });
      break;
    case LoadKind::Banner:
      // HideBanner leaves its load pending, so a hidden banner's load still arrives here and must
      // not bring it back on screen.
      if (banner_ != BannerState::Loading) return;  // hidden or destroyed meanwhile
      banner_ = fill ? BannerState::Shown : BannerState::None;
      if (fill) Impression("banner");
      Queue([this, fill, noFill] { fill ? onBannerLoaded.Fire() : onBannerLoadFailed.Fire(noFill); });
      break;
  }
}

void AdNetwork::LoadBanner(BannerSize, BannerPosition position) {
  ++bannerLoads_;
  if (!initialised_ || !servesBanner_) {
    Queue([this] { onBannerLoadFailed.Fire({kNotInitialised, "Banner is not initialised"}); });
    return;
  }
  bannerPosition_ = position;
  // A banner on show only takes the new position: no load starts and no callback follows. A hidden
  // one goes through a fresh load.
  if (banner_ == BannerState::Shown) return;
  banner_ = BannerState::Loading;
  StartLoad(LoadKind::Banner);
}

void AdNetwork::HideBanner() {
  if (banner_ == BannerState::Shown || banner_ == BannerState::Loading) banner_ = BannerState::Hidden;
}

void AdNetwork::DestroyBanner() {
  banner_ = BannerState::None;
  std::erase_if(loads_, [](const PendingLoad& l) { return l.kind == LoadKind::Banner; });
}

void AdNetwork::LoadInterstitial() {
  ++interstitialLoads_;
  if (!initialised_ || !servesInterstitial_) {
    Queue([this] { onInterstitialLoadFailed.Fire({kNotInitialised, "Interstitial is not initialised"}); });
    return;
  }
  // With an ad already waiting, nothing is queued, so onInterstitialReady does not fire again.
  if (!interstitialReady_) StartLoad(LoadKind::Interstitial);
}

void AdNetwork::LoadRewardedVideo() {
  // Refusals here are silent, unlike those of LoadInterstitial. Apart from the load Init starts,
  // this is the only way to get another video, so callers ask again after a show or a failed fill.
  if (!initialised_ || !servesRewarded_ || rewardedReady_ || open_ == OpenAd::RewardedVideo) return;
  StartLoad(LoadKind::Rewarded);
}

void AdNetwork::Impression(const char* unit) {
  ImpressionData d{kNetworkName, unit, "Default", Settings(world_).revenueUsd};
  // The closure owns its copy of the data, and listeners get a pointer into it, valid only during
  // the callback.
  Queue([this, d] { onImpressionSuccess.Fire(&d); });
}

void AdNetwork::ShowInterstitial() {
  if (!interstitialReady_ || open_ != OpenAd::None) {
    Queue([this] { onInterstitialShowFailed.Fire({kNotReady, "No interstitial is ready"}); });
    return;
  }
  interstitialReady_ = false;
  ++interstitialShows_;
  open_ = OpenAd::Interstitial;
  openedAt_ = Now();
  watched_ = false;
  Queue([this] { onInterstitialOpened.Fire(); });
  Impression("interstitial");
}

void AdNetwork::ShowRewardedVideo() {
  // A video cannot open over an interstitial either; the refusal leaves the ready flag set for a
  // later try.
  if (!rewardedReady_ || open_ != OpenAd::None) {
    Queue([this] { onRewardedShowFailed.Fire({kNotReady, "No rewarded video is available"}); });
    return;
  }
  rewardedReady_ = false;
  ++rewardedShows_;
  open_ = OpenAd::RewardedVideo;
  openedAt_ = Now();
  watched_ = false;
  Queue([this] { onRewardedOpened.Fire(); });
  Queue([this] { onRewardedStarted.Fire(); });
  Impression("rewarded_video");
}

void AdNetwork::CloseAd() { Close(watched_); }

// With nothing open this queues no event. Once open_ is None, OnFrameStart no longer counts watch
// time, so a video closed early never reaches its reward.
void AdNetwork::Close(bool) {
  OpenAd was = open_;
  open_ = OpenAd::None;
  if (was == OpenAd::Interstitial) Queue([this] { onInterstitialClosed.Fire(); });
  if (was == OpenAd::RewardedVideo) Queue([this] { onRewardedClosed.Fire(); });
}

void AdNetwork::SimulateBannerScreenDismissed() {
  Queue([this] { onBannerScreenDismissed.Fire(); });
}

void AdNetwork::OnFrameStart() {
  const double now = Now();
  std::vector<PendingLoad> due;
  for (auto& l : loads_)
    if (l.due <= now) due.push_back(l);
  std::erase_if(loads_, [now](const PendingLoad& l) { return l.due <= now; });
  for (auto& l : due) FinishLoad(l.kind);

  // The watched_ flag limits the reward to one per show. With a watch time of 5, an ad opened at
  // 10.0 passes on the first frame at or after 15.0.
  if (open_ != OpenAd::None && !watched_ && now - openedAt_ >= Settings(world_).watchSeconds) {
    watched_ = true;
    if (open_ == OpenAd::RewardedVideo) {
      Queue([this] { onRewardedEnded.Fire(); });
      Queue([this] { onRewarded.Fire(Placement{}); });
    }
    // Closing after the reward is queued makes listeners see ended, rewarded, closed, in that
    // order.
    if (Settings(world_).closeWhenWatched) Close(true);
  }

  // Callbacks queued while these run wait for the next frame.
  std::deque<std::function<void()>> now_events;
  // Swapping the queue out keeps the loop's iterators valid when a listener calls a method that
  // queues more.
  now_events.swap(events_);
  for (auto& f : now_events) f();
}

}  // namespace platform::ads
