/*
 * Runs solo play through the same room calls as online play: ConnectStart() goes offline and
 * creates a room, and OnJoinedRoom() then loads the level.
 */
#include "game/lobby/launcher2.h"

#include "engine/core/world.h"
#include "game/lobby/launcher.h"
#include "net/room_client.h"

namespace game {

void launcher2::Start() { net::RoomSession::Of(world()).Disconnect(); }

void launcher2::ConnectStart() {
  auto& rc = net::RoomSession::Of(world());
  // Offline mode must be on first, so that CreateRoom() needs no server.
  rc.SetOfflineMode(true);
  starting_ = rc.CreateRoom("test");
}

void launcher2::OnJoinedRoom() {
  // Only the room this button asked for starts the level.
  if (!starting_) return;
  // Cleared so that entering another room later does not load the level again.
  starting_ = false;
  StartGame();
}

void launcher2::StartGame() { net::LevelSync::Of(world()).LoadLevel(Launcher::kLoadingScene); }

void launcher2::DisconnectPlayer() {
  auto& rc = net::RoomSession::Of(world());
  rc.LeaveRoom(true);
  rc.SetOfflineMode(false);
}

void launcher2::Register(engine::TypeBuilder<launcher2>& t) {
  t.method<&launcher2::ConnectStart>("ConnectStart")
      .method<&launcher2::StartGame>("StartGame")
      .method<&launcher2::DisconnectPlayer>("DisconnectPlayer");
}

}  // namespace game
