#pragma once
// The ad network of one client, simulated: loads fill after the settings' load time with the
// settings' fill rate, a full-screen ad plays for the settings' watch time, and every
// impression carries the settings' revenue. Callbacks are queued and delivered on the main
// thread at the start of the next frame; the simulation runs in real (unscaled) time, so an ad
// still plays while the game's time scale is 0.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world_system.h"
#include "platform/ads/ad_event.h"

namespace engine {
class World;
}

namespace platform::ads {

enum class AdUnit { RewardedVideo, Interstitial, Banner };
enum class BannerSize { Adaptive, Banner };
enum class BannerPosition { Top, Bottom };

/// What the network reports of one impression.
struct ImpressionData {
  std::string adNetwork;
  std::string adUnit;
  std::string instanceName;
  /// Revenue in USD; absent when the network did not report one.
  std::optional<double> revenue;
};

struct AdError {
  int code = 0;
  std::string description;
};

/// The reward of a watched video.
struct Placement {
  std::string name = "DefaultRewardedVideo";
  std::string rewardName = "Reward";
  int rewardAmount = 1;
};

/// The full-screen ad on show, if any.
enum class OpenAd { None, Interstitial, RewardedVideo };
enum class BannerState { None, Loading, Shown, Hidden };

class AdNetwork : public engine::WorldSystem {
 public:
  /// The name of this network, as reported with impressions.
  static constexpr const char* kNetworkName = "Lanterns Ads";
  static constexpr int kNoFill = 509;
  static constexpr int kNotReady = 520;
  static constexpr int kNotInitialised = 508;

  explicit AdNetwork(engine::World& world);
  /// The world's ad network, made on first use.
  static AdNetwork& Of(engine::World& world);

  // Start-up.
  void SetConsent(bool consent) { consent_ = consent; }
  void SetMetaData(const std::string& key, const std::string& value);
  void SetClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
  /// Starts the network with the application key (kept, never logged) and the units to serve.
  void Init(const std::string& appKey, const std::vector<AdUnit>& units);
  void ShouldTrackNetworkState(bool on) { trackNetworkState_ = on; }

  // Banner.
  void LoadBanner(BannerSize size, BannerPosition position);
  void HideBanner();
  void DestroyBanner();

  // Interstitial.
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitialReady_; }
  void ShowInterstitial();

  // Rewarded video.
  bool IsRewardedVideoAvailable() const { return rewardedReady_; }
  void ShowRewardedVideo();
  void LoadRewardedVideo();

  void OnApplicationPause(bool paused) { paused_ = paused; }
  /// The player closes the full-screen ad on show (the card's close button); a video closed
  /// before it was watched pays nothing.
  void CloseAd();
  /// The player comes back from a banner's landing page.
  void SimulateBannerScreenDismissed();

  // Callbacks, delivered on the main thread.
  AdEvent<const ImpressionData*> onImpressionSuccess;
  AdEvent<> onBannerLoaded;
  AdEvent<const AdError&> onBannerLoadFailed;
  AdEvent<> onBannerScreenDismissed;
  AdEvent<> onInterstitialReady;
  AdEvent<const AdError&> onInterstitialLoadFailed;
  AdEvent<const AdError&> onInterstitialShowFailed;
  AdEvent<> onInterstitialOpened;
  AdEvent<> onInterstitialClosed;
  AdEvent<> onRewardedOpened;
  AdEvent<> onRewardedStarted;
  AdEvent<> onRewardedEnded;
  AdEvent<const Placement&> onRewarded;
  AdEvent<> onRewardedClosed;
  AdEvent<const AdError&> onRewardedShowFailed;
  AdEvent<const AdError&> onRewardedLoadFailed;

  // What a player, a dump or a test can see.
  bool initialised() const { return initialised_; }
  /// The key the network was started with (for checks; never written to a log).
  const std::string& appKey() const { return appKey_; }
  bool consent() const { return consent_; }
  bool trackingNetworkState() const { return trackNetworkState_; }
  bool clientSideCallbacks() const { return clientSideCallbacks_; }
  bool paused() const { return paused_; }
  const std::map<std::string, std::string>& metaData() const { return metaData_; }
  BannerState bannerState() const { return banner_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  OpenAd openAd() const { return open_; }
  int interstitialLoads() const { return interstitialLoads_; }
  int interstitialShows() const { return interstitialShows_; }
  int rewardedShows() const { return rewardedShows_; }
  int bannerLoads() const { return bannerLoads_; }

  void OnFrameStart() override;
  int order() const override { return -40; }

 private:
  enum class LoadKind { Interstitial, Rewarded, Banner };
  struct PendingLoad {
    LoadKind kind;
    double due;
  };
  double Now() const;
  void StartLoad(LoadKind kind);
  void FinishLoad(LoadKind kind);
  void Queue(std::function<void()> f) { events_.push_back(std::move(f)); }
  void Impression(const char* unit);
  void Close(bool watched);

  engine::World& world_;
  engine::Random random_;
  std::deque<std::function<void()>> events_;
  std::vector<PendingLoad> loads_;
  std::map<std::string, std::string> metaData_;
  std::string appKey_;
  bool consent_ = false, clientSideCallbacks_ = false, trackNetworkState_ = false, paused_ = false;
  bool initialised_ = false;
  bool servesInterstitial_ = false, servesRewarded_ = false, servesBanner_ = false;
  bool interstitialReady_ = false, rewardedReady_ = false;
  BannerState banner_ = BannerState::None;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  OpenAd open_ = OpenAd::None;
  double openedAt_ = 0;
  bool watched_ = false;
  int interstitialLoads_ = 0, interstitialShows_ = 0, rewardedShows_ = 0, bannerLoads_ = 0;
};

}  // namespace platform::ads
