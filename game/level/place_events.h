#pragma once
// Volumes that record, once per device, that the local player reached a place: the under-room,
// the last room, the roof, and the first meeting with a monster (its event name is level data).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

/// A volume whose local-player entry logs one fixed event once per device.
class PlaceEvent : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  /// The event this volume logs; empty for none.
  virtual std::string EventName() const = 0;
};

class UnderRoomEvent : public PlaceEvent {
 public:
  static void Register(engine::TypeBuilder<UnderRoomEvent>&) {}

 protected:
  std::string EventName() const override;
};

class LastRoomEvent : public PlaceEvent {
 public:
  static void Register(engine::TypeBuilder<LastRoomEvent>&) {}

 protected:
  std::string EventName() const override;
};

class RoofEvent : public PlaceEvent {
 public:
  static void Register(engine::TypeBuilder<RoofEvent>&) {}

 protected:
  std::string EventName() const override;
};

class GhostMeetEvent : public PlaceEvent {
 public:
  /// Which entry of EventsNames this volume logs.
  int MonsterIndex = 0;
  /// Event names, one per monster kind.
  std::vector<std::string> EventsNames;

  static void Register(engine::TypeBuilder<GhostMeetEvent>& t);

 protected:
  std::string EventName() const override;
};

}  // namespace game
