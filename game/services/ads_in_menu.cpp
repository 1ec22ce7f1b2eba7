/*
 * Scene starts and bound controls become requests to the world's MobileAds instance, which is
 * looked up afresh on every call. When there is none, the helper logs a warning and the request is
 * dropped, yet a level's first-entry bookkeeping still runs.
 */
#include "game/services/ads_in_menu.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "game/services/mobile_ads.h"

namespace game {

namespace {
MobileAds* Ads(engine::Component& c) {
  MobileAds* ads = MobileAds::Instance(c.world());
  if (!ads) c.world().log().Warning(c.name() + ": there is no ad component");
  return ads;
}
}  // namespace

void AdsInMenu::Start() {
  if (auto* ads = Ads(*this)) ads->CreateAndLoad_Banner();
}

void AdsInMenu::Interstitial() {
  if (auto* ads = Ads(*this)) ads->Show_InterstitialAd();
}

void AdsInMenu::Rewarded() {
  if (auto* ads = Ads(*this)) ads->Show_RewardVideo();
}

void AdsInMenu::Register(engine::TypeBuilder<AdsInMenu>& t) {
  t.method<&AdsInMenu::Interstitial>("Interstitial").method<&AdsInMenu::Rewarded>("Rewarded");
}

void AdsInGame::Start() {
  MobileAds* ads = Ads(*this);
  if (ads) ads->Hide_Banner();
  engine::Preferences& p = world().prefs();
  // The key's presence counts, not its value. The first entry finds no key, writes 1 and asks for
  // no interstitial; the second finds the key and asks for one.
  if (p.HasKey(prefs::IsNewPlayer.name())) {
    if (ads) ads->Show_InterstitialAd();
  } else {
    prefs::IsNewPlayer.Set(p, 1);
  }
}

void AdsInGame::Interstitial() {
  if (auto* ads = Ads(*this)) ads->Show_InterstitialAd();
}

void AdsInGame::Rewarded() {
  if (auto* ads = Ads(*this)) ads->Show_RewardVideo();
}

void AdsInGame::Register(engine::TypeBuilder<AdsInGame>& t) {
  t.method<&AdsInGame::Interstitial>("Interstitial").method<&AdsInGame::Rewarded>("Rewarded");
}

}  // namespace game
