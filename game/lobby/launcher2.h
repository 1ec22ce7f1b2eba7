#pragma once
// Solo play: the same level in an offline room named "test", with no server. It drops any
// room-service connection left from before when its scene starts.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace game {

class launcher2 : public engine::Component, public net::RoomCallbacks {
 public:
  /// The solo button: offline mode and the room "test"; the level starts once it is entered.
  void ConnectStart();
  /// Loads the loading scene (and from there the level) through the room service.
  void StartGame();
  /// Leaves the offline room and ends offline mode.
  void DisconnectPlayer();

  void Start() override;
  void OnJoinedRoom() override;
  static void Register(engine::TypeBuilder<launcher2>& t);

 private:
  bool starting_ = false;
};

}  // namespace game
