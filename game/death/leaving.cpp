/*
 * Turns room events, key presses and registered calls into scene loads, room changes, a panel or a
 * quit. A solo restart can span frames: StartGame asks for an offline room and, unless that room
 * is entered at once, leaves starting_ set so that OnJoinedRoom loads scene 3 later.
 */
#include "game/death/leaving.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "net/room_client.h"

namespace game {

void MasterLeaves::OnMasterClientSwitched(const net::Player& /*newHost*/) {
  if (MasterLeftPanel) MasterLeftPanel->SetActive(true);
}

void MasterLeaves::HidePanel() {
  if (MasterLeftPanel) MasterLeftPanel->SetActive(false);
}

void CheckConnection::OnLeftRoom() { world().LoadScene("Menu"); }

void RestartGame::ConnectStart() {
  net::RoomSession& rc = net::RoomSession::Of(world());
  rc.SetOfflineMode(true);
  rc.CreateRoom("test");
}

void RestartGame::StartGame() {
  ConnectStart();
  net::RoomSession& rc = net::RoomSession::Of(world());
  if (rc.InRoom()) net::LevelSync::Of(world()).LoadLevel(3);
  else starting_ = true;
}

// A join can also arrive without a restart, for example after ConnectStart alone, so the flag
// decides. It is cleared before the load, so one StartGame causes one load.
void RestartGame::OnJoinedRoom() {
  if (!starting_) return;
  starting_ = false;
  net::LevelSync::Of(world()).LoadLevel(3);
}

void RestartGame::DisconnectPlayer() {
  net::RoomSession& rc = net::RoomSession::Of(world());
  // The room is left first, while the session is still in offline mode; the mode is switched off
  // afterwards.
  rc.LeaveRoom(true);
  rc.SetOfflineMode(false);
}

void ExitGame::ExitGame1() { world().Quit(); }

void SceneExit::Update() {
  if (world().input().GetKeyDown(engine::KeyCode::Escape)) world().LoadScene("SchoolSceneMenu");
}

void MasterLeaves::Register(engine::TypeBuilder<MasterLeaves>& t) {
  t.field<&MasterLeaves::MasterLeftPanel>("MasterLeftPanel").method<&MasterLeaves::HidePanel>("HidePanel");
}
void RestartGame::Register(engine::TypeBuilder<RestartGame>& t) {
  t.method<&RestartGame::ConnectStart>("ConnectStart")
      .method<&RestartGame::StartGame>("StartGame")
      .method<&RestartGame::DisconnectPlayer>("DisconnectPlayer");
}
void ExitGame::Register(engine::TypeBuilder<ExitGame>& t) { t.method<&ExitGame::ExitGame1>("ExitGame1"); }

}  // namespace game
