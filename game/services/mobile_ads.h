#pragma once
// The one ad component that survives scene loads: starts the ad network, shows interstitials
// (and tries one every second from the 30th second after the last), rewarded videos with their
// reason, and the menu banner; pauses and silences the game while a full-screen ad is open and
// reports every paid impression to analytics.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace platform::ads {
struct ImpressionData;
}

namespace game {

class MobileAds : public engine::Component {
 public:
  /// The reward reason that starts a fortune-wheel spin.
  static constexpr const char* kSpinReason = "spin";
  /// The text sent as "ad_platform".
  static constexpr const char* kAdPlatform = "Lanterns Ads";
  /// Seconds without an interstitial after which the timer tries one.
  static constexpr int kInterstitialEvery = 30;

  struct Statics {
    engine::Handle<MobileAds> Instance;
    /// The fortune wheel a "spin" reward starts (registered by the wheel).
    engine::Handle<engine::Component> wheel;
    std::function<void()> startSpin;
  };
  /// The surviving instance of `w`, or null.
  static MobileAds* Instance(engine::World& w);
  /// Makes `wheel` the one a paid "spin" video starts, by calling `startSpin`, while it lives.
  static void RegisterFortuneWheel(engine::World& w, engine::Component* wheel, std::function<void()> startSpin);

  /// The application key; empty takes the one in the services settings (never in content).
  std::string AppKey;
  /// Seconds since the last interstitial was shown.
  int counter = 0;
  /// The reason of the rewarded video on show; empty for none.
  std::string _name;

  /// A second instance destroys its object; the first registers and survives scene loads.
  void Awake() override;
  /// Starts the network, subscribes its callbacks, loads an interstitial and starts the timer.
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  /// Shows an interstitial when one is ready (and restarts the count).
  void Show_InterstitialAd();
  /// Shows a rewarded video without reason: this component pays nothing for it.
  void Show_RewardVideo();
  /// Shows a rewarded video for `name` ("spin" starts a wheel spin when paid).
  void Show_RewardVideo(std::string name);
  /// Loads an adaptive banner at the top of the screen.
  void CreateAndLoad_Banner();
  /// Hides and destroys the banner.
  void Hide_Banner();
  void LoadInterstitial();
  void LoadRewardedVideo();

  static void Register(engine::TypeBuilder<MobileAds>& t);

 private:
  engine::Coroutine InterstitialTimer();
  void Pause(bool on);
  void Subscribe();
  void OnImpression(const platform::ads::ImpressionData* data);
  void ShowRewardVideoFor(std::string name);
  bool duplicate_ = false;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace game
