#include "apps/lanterns/lib/room_shortcut.h"

#include "engine/core/world.h"
#include "game/rooms/room_manager.h"
#include "net/room_client.h"

namespace lanterns {

namespace {

constexpr const char* kHelperName = "ScriptRoomShortcut";

net::RoomOptions LobbyOptions() {
  net::RoomOptions o;
  o.maxPlayers = RoomShortcut::kMaxPlayers;
  o.playerTtl = RoomShortcut::kPlayerTtlMs;
  return o;
}

}  // namespace

// Searches the world first, so repeated calls share one component and Begin has to clear what the
// previous attempt left.
RoomShortcut& RoomShortcut::Of(engine::World& world) {
  for (engine::GameObject* go : world.AllObjects())
    if (auto* s = go->GetComponent<RoomShortcut>()) return *s;
  // The lobby scene normally brings the room manager that spawns the player in the level;
  // the shortcuts skip the lobby, so they bring it along.
  if (!game::RoomManager::Instance(world)) world.CreateObject("RoomManager")->AddComponent<game::RoomManager>();
  engine::GameObject* go = world.CreateObject(kHelperName);
  // The helper has to outlive scene changes, since entering a room may load a level.
  world.DontDestroyOnLoad(go);
  return *go->AddComponent<RoomShortcut>();
}

void RoomShortcut::Begin(Goal goal, const std::string& room) {
  goal_ = goal;
  room_ = room;
  done_ = false;
  error_.clear();
  createTries_ = 0;
  start_ = goal == Goal::Solo || goal == Goal::Host;
  auto& rc = net::RoomSession::Of(world());
  if (rc.InRoom()) {
    Fail("already in the room \"" + rc.currentRoom()->name + "\"");
    return;
  }
  active_ = true;
  net::LevelSync::Of(world()).automaticallySyncScene = true;
  if (goal == Goal::Solo) {
    if (rc.IsConnected() && !rc.offlineMode()) rc.Disconnect();
    rc.SetOfflineMode(true);
    if (!rc.CreateRoom("test")) Fail("the room service refused the offline room \"test\"");
    return;
  }
  if (rc.offlineMode()) rc.SetOfflineMode(false);
  if (rc.InLobby()) Act();
  else if (rc.state() == net::ClientState::ConnectedToMaster) OnConnectedToMaster();
  else if (!rc.IsConnected() && !rc.ConnectUsingSettings()) Fail("could not start connecting to the room service");
}

void RoomShortcut::OnConnectedToMaster() {
  // The offline room is asked for at once; its own "connected" notice needs no answer.
  if (!active_ || goal_ == Goal::Solo) return;
  auto& rc = net::RoomSession::Of(world());
  if (!rc.JoinLobby()) Act();
}

void RoomShortcut::OnJoinedLobby() {
  if (active_) Act();
}

void RoomShortcut::Act() {
  auto& rc = net::RoomSession::Of(world());
  switch (goal_) {
    case Goal::Solo:
      break;
    case Goal::Host:
      CreateNamedRoom();
      break;
    case Goal::Join:
      if (!rc.JoinRoom(room_)) Fail("the room service refused to join \"" + room_ + "\"");
      break;
    case Goal::Quick:
      if (!rc.JoinRandomRoom()) Fail("the room service refused a random join");
      break;
  }
}

void RoomShortcut::CreateNamedRoom() {
  ++createTries_;
  std::string name = std::to_string(world().random().Range(10000, 99999));
  if (!net::RoomSession::Of(world()).CreateRoom(name, LobbyOptions()))
    Fail("the room service refused to create the room \"" + name + "\"");
}

void RoomShortcut::OnJoinRandomFailed(int, const std::string&) {
  if (!active_ || goal_ != Goal::Quick) return;
  // No open room: make one and start at once, as quick play does.
  start_ = true;
  // Quick leaves start_ false until this point, so joining a room that already exists does not
  // load the level.
  CreateNamedRoom();
}

void RoomShortcut::OnCreateRoomFailed(int code, const std::string& message) {
  // The first draw counts as try 1, so a fifth name that is taken ends the attempt with an error.
  if (!active_) return;
  // Five random digits can collide with a room that exists; draw again a few times.
  if (code == net::codes::kNameTaken && goal_ != Goal::Solo && createTries_ < 5) {
    CreateNamedRoom();
    return;
  }
  Fail("room creation failed: " + message);
}

void RoomShortcut::OnJoinRoomFailed(int, const std::string& message) {
  if (active_) Fail("joining \"" + room_ + "\" failed: " + message);
}

void RoomShortcut::OnDisconnected(net::DisconnectCause) {
  // Solo play leaves the online service on purpose (the menu is connected to it); the offline
  // room needs no connection.
  if (active_ && goal_ != Goal::Solo) Fail("the room service disconnected");
}

void RoomShortcut::OnJoinedRoom() {
  if (!active_) return;
  active_ = false;
  done_ = true;
  auto& rc = net::RoomSession::Of(world());
  if (start_ && rc.IsHost()) net::LevelSync::Of(world()).LoadLevel(kLoadingScene);
}

void RoomShortcut::Fail(std::string why) {
  // Clearing active_ makes later callbacks of the abandoned attempt do nothing, so the first error
  // is the one kept.
  active_ = false;
  done_ = false;
  error_ = std::move(why);
}

}  // namespace lanterns
