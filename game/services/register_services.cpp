// Component types of game/services/; a new component of this folder is added here only.
#include "game/services/register_services.h"

#include "engine/core/reflection.h"
#include "game/services/ads_in_menu.h"
#include "game/services/analytics_event1.h"
#include "game/services/bundle_web_loader.h"
#include "game/services/data_save.h"
#include "game/services/main_menu_auth.h"
#include "game/services/mobile_ads.h"

namespace game {

void RegisterServiceTypes(engine::TypeRegistry& r) {
  r.Add<MainMenuAuth>("MainMenuAuth");
  r.Add<DataSave>("DataSave");
  r.Add<AnalyticsEvent1>("AnalyticsEvent1");
  r.Add<MobileAds>("MobileAds");
  r.Add<AdsInMenu>("AdsInMenu");
  r.Add<AdsInGame>("AdsInGame");
  r.Add<BundleWebLoader>("BundleWebLoader");
}

}  // namespace game
