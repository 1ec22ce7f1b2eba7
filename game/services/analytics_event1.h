#pragma once
// Logs milestone events once per install; content binds controls and level objects to SetLog
// with the event's name.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class AnalyticsEvent1 : public engine::Component {
 public:
  /// Logs `eventName` unless this device already did (its own name is the guard key); the first
  /// start events also log "spawned_in_startroom" once.
  void SetLog(std::string eventName);

  static void Register(engine::TypeBuilder<AnalyticsEvent1>& t);
};

}  // namespace game
