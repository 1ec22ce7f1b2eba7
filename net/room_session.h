#pragma once
// The room service's session as the game sees it: connecting, the lobby, rooms, the players
// of the current room and its host. One per world, part of its room client:
//   auto& session = net::RoomSession::Of(world);
//   session.ConnectUsingSettings();            // OnConnectedToMaster follows
//   session.CreateRoom("12345", {.maxPlayers = 4, .playerTtl = 15000});
// What happens in the room (network objects, remote calls, streams) is net::Replication's.
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/room_callbacks.h"
#include "net/room_types.h"

namespace engine { class World; }

namespace net {

class RoomClient;

enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, InLobby, InRoom, Leaving };

class RoomSession {
 public:
  /// The world's session (its room client is made on first use).
  static RoomSession& Of(engine::World& world);
  explicit RoomSession(RoomClient& client);

  /// Connects to the settings' fixed region; false when already connected or connecting.
  bool ConnectUsingSettings();
  void Disconnect();
  /// A local room with no server: this client its only player and host.
  void SetOfflineMode(bool on);
  bool offlineMode() const;
  ClientState state() const { return state_; }
  bool IsConnected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Connecting; }
  bool IsConnectedAndReady() const;
  bool InLobby() const { return state_ == ClientState::InLobby; }
  bool InRoom() const { return state_ == ClientState::InRoom; }

  // Lobby and rooms. Each returns false when the state does not allow it (logged).
  bool JoinLobby();
  bool CreateRoom(const std::string& name, const RoomOptions& options = {});
  bool JoinRoom(const std::string& name);
  bool JoinRandomRoom();
  /// Leaves as an inactive player: the room's player time-to-live applies, and joining the
  /// room again within it restores the same actor number.
  bool LeaveRoom(bool becomeInactive = true);

  // The current room.
  const Room* currentRoom() const { return InRoom() ? &room_ : nullptr; }
  /// Players ordered by actor number (active and inactive).
  std::vector<Player> PlayerList() const;
  const Player* FindPlayer(int actorNumber) const;
  const Player& LocalPlayer() const { return local_; }
  bool IsHost() const { return InRoom() && local_.actorNumber != 0 && local_.actorNumber == host_; }
  int hostActorNr() const { return host_; }
  bool SetHost(int actorNumber);
  const std::string& nickName() const { return local_.nickName; }
  void SetNickName(const std::string& name);

 private:
  friend class RoomClient;

  // One handler a message the server sends about the session.
  void OnWelcome(const proto::Welcome& m);
  void OnKick(const proto::Kick& m);
  void OnRoomList(const proto::RoomList& m);
  void OnOpFailed(const proto::OpFailed& m);
  void OnJoinedRoom(const proto::JoinedRoom& m);
  void OnPlayerEntered(const proto::PlayerEntered& m);
  void OnPlayerLeft(const proto::PlayerLeft& m);
  void OnPlayerNick(const proto::PlayerNick& m);
  void OnHostChanged(const proto::HostChanged& m);
  void OnLeftRoom(const proto::LeftRoom& m);
  /// The room asked for lives on another server: connects there and asks again (room_redirect.cpp).
  void OnRedirect(const proto::Redirect& m);

  /// Once per frame before the messages are read: a lost link, a connection that never answered.
  /// False when the link went (nothing is left to read).
  bool CheckLink(double now);
  void SendHello();
  /// Once welcomed by the server a redirect led to: the join or creation it was for. False
  /// when no redirect is pending.
  bool ResumeAfterRedirect();
  void ResetRoom();
  void LinkLost(DisconnectCause cause);
  void CountPlayers();
  template <class F> void Deliver(F&& f);

  RoomClient& client_;
  engine::World& world_;
  ClientState state_ = ClientState::Disconnected;
  bool pendingCreate_ = false;
  /// A connection that could not even start: reported at the next dispatch, as a server's answer would be.
  bool connectFailed_ = false;
  std::optional<proto::Redirect> redirect_;  // followed, waiting for the new server's welcome
  int redirectsInARow_ = 0;
  std::string userId_;
  // The secret the server gave us in each room we joined (a few, newest last): only it takes
  // our inactive actor back when we rejoin.
  std::deque<std::pair<std::string, std::string>> roomSecrets_;
  Room room_;
  Player local_;
  /// The nickname the hello carried: one set while connecting is sent once the server answers.
  std::string helloNickName_;
  std::map<int, Player> players_;
  int host_ = 0;
  double connectStarted_ = 0;
};

}  // namespace net
