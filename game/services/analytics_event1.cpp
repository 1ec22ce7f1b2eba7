/*
 * An event's name doubles as its preference key, so a name already stored is dropped before any
 * logging. A new one is stored and then sent to analytics.
 */
#include "game/services/analytics_event1.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "platform/cloud/analytics.h"

namespace game {

void AnalyticsEvent1::SetLog(std::string eventName) {
  engine::Preferences& p = world().prefs();
  if (eventName.empty()) {
    // A binding without its argument: no guard key "" is written.
    world().log().Warning("AnalyticsEvent1.SetLog on \"" + name() + "\" has no event name");
    return;
  }
  if (p.HasKey(eventName)) return;
  world().log().Info("Analytics event " + eventName);
  auto& analytics = platform::cloud::Analytics::Of(world());
  // The name test comes first, so other events never reach OncePerDevice. If both start events
  // occur, each is logged, but the shared one only with the first.
  if ((eventName == "first_start_online" || eventName == "first_start_offline") &&
      prefs::OncePerDevice(p, prefs::kSpawnedInStartroom))
    analytics.LogEvent(prefs::kSpawnedInStartroom);
  p.SetInt(eventName, 1);
  analytics.LogEvent(eventName);
}

void AnalyticsEvent1::Register(engine::TypeBuilder<AnalyticsEvent1>& t) {
  t.method<&AnalyticsEvent1::SetLog>("SetLog");
}

}  // namespace game
