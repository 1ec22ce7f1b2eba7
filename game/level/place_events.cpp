/*
 * Reports to analytics, once per device, that the local player has reached a place, with the event
 * name supplied by each kind of place through EventName.
 */
#include "game/level/place_events.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "game/level/level_common.h"

namespace game {

void PlaceEvent::OnTriggerEnter(engine::Collider& other) {
  if (!IsLocalPlayerCollider(other)) return;
  std::string event = EventName();
  // An empty name means there is nothing to log.
  if (!event.empty()) LogOncePerDevice(world(), event);
}

std::string UnderRoomEvent::EventName() const { return prefs::kDownstairsToUnderroom; }
std::string LastRoomEvent::EventName() const { return prefs::kLastroomReached; }
std::string RoofEvent::EventName() const { return prefs::kRoofReached; }

std::string GhostMeetEvent::EventName() const {
  // With three names the valid indexes are 0 to 2; -1 and 3 both give the warning and an empty
  // name.
  if (MonsterIndex < 0 || MonsterIndex >= static_cast<int>(EventsNames.size())) {
    world().log().Warning(name() + ": no event name at " + std::to_string(MonsterIndex));
    return {};
  }
  return EventsNames[static_cast<std::size_t>(MonsterIndex)];
}

void GhostMeetEvent::Register(engine::TypeBuilder<GhostMeetEvent>& t) {
  t.field<&GhostMeetEvent::MonsterIndex>("MonsterIndex").field<&GhostMeetEvent::EventsNames>("EventsNames");
}

}  // namespace game
