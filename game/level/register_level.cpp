// Every component type of game/level/; a new component of this folder is added here only.
#include "game/level/register_level.h"

#include "engine/core/reflection.h"
#include "game/level/area_triggers.h"
#include "game/level/dark_room_effect.h"
#include "game/level/enter_event.h"
#include "game/level/mission_complite.h"
#include "game/level/open_door.h"
#include "game/level/place_events.h"
#include "game/level/spawn_runes.h"
#include "game/level/trigger_sounds.h"
#include "game/level/try_open_door.h"

namespace game {

// Each string is the name its type is registered under, and it need not match the C++ class name.
void RegisterLevelTypes(engine::TypeRegistry& r) {
  r.Add<OpenDoor>("OpenDoor");
  r.Add<TryOpenDoor>("TryOpenDoor");
  r.Add<SpawnRunes>("SpawnRunes");
  r.Add<Rune>("Rune");
  r.Add<DarkRoomEffect>("DarkRoomEffect");
  // The four place events are added one by one; their base PlaceEvent is abstract, so it has no
  // entry.
  r.Add<UnderRoomEvent>("UnderRoomEvent");
  r.Add<LastRoomEvent>("LastRoomEvent");
  r.Add<RoofEvent>("RoofEvent");
  r.Add<GhostMeetEvent>("GhostMeetEvent");
  r.Add<RoofColliderChanger>("RoofColliderChanger");
  // This type and CollidersInVolume have registered names unlike their class names, so renaming a
  // class leaves the string as it is.
  r.Add<PaintingJokeTrigger>("funpashalka");
  r.Add<BoxColliderT>("BoxColliderT");
  r.Add<CollidersInVolume>("CHECKCOLLIDERS");
  r.Add<TriggerSound>("TriggerSound");
  r.Add<TriggerAnimSound>("TriggerAnimSound");
  r.Add<MissionComplite>("MissionComplite");
  r.Add<BoardMission>("BoardMission");
  r.Add<EnterEvent>("EnterEvent");
}

}  // namespace game
