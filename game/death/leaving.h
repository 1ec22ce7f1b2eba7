#pragma once
// Ways out of the level: solo restart, quitting, the back key to the level's menu, and the two
// watchers of the room (the host left; this client left the room).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace game {

/// Shows the host-left panel whenever the room host changes.
class MasterLeaves : public engine::Component, public net::RoomCallbacks {
 public:
  engine::Handle<engine::GameObject> MasterLeftPanel;
  void OnMasterClientSwitched(const net::Player& newHost) override;
  /// The panel's own close button.
  void HidePanel();
  static void Register(engine::TypeBuilder<MasterLeaves>& t);
};

/// Turns any departure from the room into a return to "Menu".
class CheckConnection : public engine::Component, public net::RoomCallbacks {
 public:
  void OnLeftRoom() override;
};

/// Solo play from the level's menus: an offline room "test" and the loading scene.
class RestartGame : public engine::Component, public net::RoomCallbacks {
 public:
  void ConnectStart();
  /// ConnectStart, then the loading scene through the room service once the offline room is
  /// entered (the room service answers a creation on a later frame; a level loaded before it
  /// would make its characters outside any room).
  void StartGame();
  void DisconnectPlayer();
  void OnJoinedRoom() override;
  static void Register(engine::TypeBuilder<RestartGame>& t);

 private:
  bool starting_ = false;
};

class ExitGame : public engine::Component {
 public:
  /// Quits the application.
  void ExitGame1();
  static void Register(engine::TypeBuilder<ExitGame>& t);
};

/// The back key loads the level's menu scene "SchoolSceneMenu".
class SceneExit : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
