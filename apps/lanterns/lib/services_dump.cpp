/*
 * Gathers the account, ad and analytics state of one world into a single JSON value. It first
 * finds out which services exist and gives null if there are none; otherwise it fills a part for
 * each service present. A missing account or ad part is null, while missing analytics give an
 * empty array.
 */
#include "apps/lanterns/lib/services_dump.h"

#include "engine/core/world.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_services.h"

namespace lanterns {

namespace {
constexpr std::size_t kEventsShown = 50;

const char* BannerName(platform::ads::BannerState s) {
  switch (s) {
    case platform::ads::BannerState::None: return "None";
    case platform::ads::BannerState::Loading: return "Loading";
    case platform::ads::BannerState::Shown: return "Shown";
    case platform::ads::BannerState::Hidden: return "Hidden";
  }
  // Reached only by a value outside the listed enumerators.
  return "None";
}

const char* OpenName(platform::ads::OpenAd a) {
  switch (a) {
    case platform::ads::OpenAd::None: return "None";
    case platform::ads::OpenAd::Interstitial: return "Interstitial";
    case platform::ads::OpenAd::RewardedVideo: return "RewardedVideo";
  }
  return "None";
}
}  // namespace

Json ServicesJson(engine::World& world) {
  // Only what exists is read: a dump must not start a service.
  auto* cloud = world.GetSystem<platform::cloud::CloudServices>();
  auto* ads = world.GetSystem<platform::ads::AdNetwork>();
  bool analytics = world.HasShared<platform::cloud::Analytics>();
  if (!cloud && !ads && !analytics) return nullptr;

  // Stays null both without cloud services and when nobody is signed in.
  Json account = nullptr;
  if (cloud)
    if (auto user = cloud->auth().CurrentUser())
      account = {{"userId", user->UserId}, {"anonymous", user->IsAnonymous}, {"providers", user->providers}};
  Json adsJson = nullptr;
  if (ads)
    adsJson = {{"banner", BannerName(ads->bannerState())},
               {"open", OpenName(ads->openAd())},
               {"interstitialReady", ads->IsInterstitialReady()},
               {"rewardedReady", ads->IsRewardedVideoAvailable()}};
  Json events = Json::array();
  if (analytics) {
    auto names = world.Shared<platform::cloud::Analytics>().Names();
    // With 120 names this starts at 70 and shows the last 50. The comparison comes first because
    // the unsigned subtraction would wrap around for shorter lists.
    std::size_t from = names.size() > kEventsShown ? names.size() - kEventsShown : 0;
    for (std::size_t i = from; i < names.size(); ++i) events.push_back(names[i]);
  }
  return {{"account", std::move(account)}, {"ads", std::move(adsJson)}, {"analytics", std::move(events)}};
}

}  // namespace lanterns
