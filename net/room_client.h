#pragma once
// The room service as one world sees it: connection, lobby, rooms, players, level sync,
// network views, remote calls, state streams and network instantiation. One per world:
//   auto& rc = net::RoomClient::Of(world);
//   rc.ConnectUsingSettings();            // OnConnectedToMaster follows
//   rc.CreateRoom("12345", {.maxPlayers = 4, .playerTtl = 15000});
//   rc.Instantiate("NetTemplates/PlayerManager", {0, 0, 0}, engine::Quaternion::identity());
//   view->RPC("OpenDoorRPC", net::RemoteTarget::All, 3);
// Received messages are dispatched at frame step 4; streams are written and everything is
// sent at step 6.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/room_callbacks.h"
#include "net/room_types.h"
#include "net/protocol/transport.h"

namespace engine {
struct AsyncOperation;
class World;
class GameObject;
}  // namespace engine

namespace net {

class NetworkView;

enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, InLobby, InRoom, Leaving };

struct ClientStats {
  std::uint64_t sent = 0, received = 0, malformed = 0, dropped = 0, held = 0;
};

class RoomClient : public engine::WorldSystem {
 public:
  /// The world's room client, made on first use.
  static RoomClient& Of(engine::World& world);
  /// The build name a hello carries: a digest of the game's remote-call table.
  static std::string BuildName();
  explicit RoomClient(engine::World& world);
  ~RoomClient() override;

  // Connection.
  RoomSettings& settings() { return settings_; }
  /// Links to an in-process server, made at each connection to a region with no address.
  using EmbeddedServer = std::function<std::unique_ptr<ClientTransport>(engine::World&)>;
  /// Installs the embedded server (the app's wiring does; clients that should meet share one).
  /// Without it, connecting to a region with no address fails.
  void UseEmbeddedServer(EmbeddedServer connect);
  /// Wraps every transport this client connects through from now on (a recording taps it).
  using TransportWrapper = std::function<std::unique_ptr<ClientTransport>(std::unique_ptr<ClientTransport>)>;
  void WrapTransports(TransportWrapper wrap) { wrap_ = std::move(wrap); }
  /// Uses this transport for the next connection (tests).
  void UseTransport(std::unique_ptr<ClientTransport> transport);
  /// Connects to the settings' fixed region; false when already connected or connecting.
  bool ConnectUsingSettings();
  void Disconnect();
  /// A local room with no server: this client its only player and host.
  void SetOfflineMode(bool on);
  bool offlineMode() const { return offline_; }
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
  /// Round trip to the server in milliseconds (0 before the first measurement).
  int GetPing() const { return ping_; }
  /// The server's clock, seconds.
  double serverTime() const;

  // Level loading for the room.
  /// When on, clients follow the host's LoadLevel and a joiner loads the room's level.
  bool automaticallySyncScene = false;
  /// On the host: loads the level here and in the room; elsewhere: loads it here only.
  void LoadLevel(int buildIndex);
  /// 0-1 while a level load runs, 1 when none does.
  float levelLoadingProgress() const;

  // Network objects.
  /// State streams written per second.
  int sendRate = 10;
  /// Creates the template (a folder prefix like "NetTemplates/PlayerManager" is allowed) here
  /// and in the room; the copy has run Awake, OnEnable and the instantiation callback when
  /// this returns. Null (logged) when the template is unknown or the client is not in a room.
  engine::GameObject* Instantiate(const std::string& templateName, engine::Vector3 position,
                                  engine::Quaternion rotation, int group = 0, std::vector<engine::Value> data = {});
  /// Removes a network object everywhere; allowed for its owner and the room host.
  bool Destroy(engine::GameObject* object);
  NetworkView* FindView(int viewId) const;
  /// Remote call by method name; see NetworkView::RPC.
  bool Rpc(NetworkView& view, const std::string& method, RemoteTarget target, std::vector<engine::Value> args);
  const ClientStats& stats() const { return stats_; }

  // Global chat channels (used by the chat service stand-in).
  struct ChatLine {
    std::string channel, sender, text;
  };
  /// Subscribes and asks for up to `history` earlier messages of the channel.
  void ChatSubscribe(const std::string& channel, int history = 0) { Send(proto::ChatSubscribe{channel, history}); }
  void ChatUnsubscribe(const std::string& channel) { Send(proto::ChatUnsubscribe{channel}); }
  void ChatPublish(const std::string& channel, const std::string& text) { Send(proto::ChatPublish{channel, text}); }
  /// Chat messages received since the last call, oldest first.
  std::vector<ChatLine> TakeChatMessages() {
    std::vector<ChatLine> out(chatInbox_.begin(), chatInbox_.end());
    chatInbox_.clear();
    return out;
  }

  /// A chat request the server refused (a line too long, publishing too fast).
  struct ChatRefusal {
    int code = 0;
    std::string message;
  };
  /// Chat refusals since the last call, oldest first.
  std::vector<ChatRefusal> TakeChatRefusals() {
    std::vector<ChatRefusal> out(chatRefusals_.begin(), chatRefusals_.end());
    chatRefusals_.clear();
    return out;
  }
  /// Remote calls the server refused since the last call (a room chat line sent too fast:
  /// its message names the line after proto::kRefusedLineMark), oldest first.
  std::vector<ChatRefusal> TakeCallRefusals() {
    std::vector<ChatRefusal> out(callRefusals_.begin(), callRefusals_.end());
    callRefusals_.clear();
    return out;
  }

  // WorldSystem.
  int order() const override { return 100; }
  void OnNetworkDispatch() override;
  void OnNetworkFlush() override;
  void OnQuit() override;

  // Used by NetworkView.
  void AssignPendingViews(NetworkView& view);
  void Unregister(NetworkView& view);
  void ViewGone(NetworkView& view);
  void RegisterSceneView(NetworkView& view);
  engine::World& world() const { return world_; }

 private:
  struct Instantiation {
    bool active = false;
    int firstId = 0, owner = 0, assigned = 0;
    std::vector<engine::Value> data;
  };
  void Send(proto::Message m);
  void Post(proto::Message m);  // an answer to this client, dispatched at the next step 4
  void SendHello();
  /// The room asked for lives on another server: connects there and asks again (room_redirect.cpp).
  void FollowRedirect(const proto::Redirect& m);
  /// Once welcomed by the server a redirect led to: the join or creation it was for. False
  /// when no redirect is pending.
  bool ResumeAfterRedirect();
  void Handle(proto::Message& m);
  void HandleJoined(const proto::JoinedRoom& m);
  void HandleInstantiate(const proto::Instantiate& m);
  void HandleDestroy(int viewId);
  void HandleRpc(const proto::Rpc& m);
  void HandleStream(const proto::Stream& m);
  void ResetRoom();
  void WriteStreams();
  bool RunRpc(NetworkView& view, const std::string& method, const std::vector<engine::Value>& args, int sender);
  engine::GameObject* Create(const std::string& templateName, engine::Vector3 pos, engine::Quaternion rot,
                             int firstId, int owner, std::vector<engine::Value> data);
  /// What goes when `view` is destroyed: the object its instantiation made (which may hang
  /// under another player's object by now), or the scene view's own object.
  engine::GameObject* DestroyTarget(NetworkView& view);
  /// Logs a warning about something player `sender` sent, once per sender and kind of
  /// offence; a hostile member flooding the room costs one line, not one per message.
  void WarnPeer(int sender, const char* kind, const std::string& text);
  void LinkLost(DisconnectCause cause);
  int NextViewBlock(int count);
  template <class F> void Deliver(F&& f);

  engine::World& world_;
  RoomSettings settings_;
  EmbeddedServer embedded_;
  TransportWrapper wrap_;
  std::unique_ptr<ClientTransport> transport_, nextTransport_;
  ClientState state_ = ClientState::Disconnected;
  bool offline_ = false;
  bool pendingCreate_ = false;
  std::optional<proto::Redirect> redirect_;  // followed, waiting for the new server's welcome
  int redirectsInARow_ = 0;
  std::deque<ChatLine> chatInbox_;
  std::deque<ChatRefusal> chatRefusals_, callRefusals_;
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
  int level_ = -1;
  std::map<int, engine::Handle<NetworkView>> views_;
  std::map<int, std::uint32_t> streamSeqIn_;
  std::uint32_t streamSeqOut_ = 0;
  int nextViewId_ = 0;
  Instantiation instantiating_;
  // The top object of each network instantiation, by its first view id.
  std::map<int, engine::Handle<engine::GameObject>> instantiated_;
  std::set<std::pair<int, std::string>> warnedPeers_;
  bool warnedPeersFull_ = false;
  std::deque<proto::Message> inbox_;
  std::vector<proto::Message> outbox_;
  double lastStream_ = -1e9, lastPing_ = -1e9, serverTimeOffset_ = 0, connectStarted_ = 0;
  int ping_ = 0;
  std::shared_ptr<engine::AsyncOperation> loadOp_;
  int pendingLevel_ = -1, localLoadOf_ = -1;
  ClientStats stats_;
};

}  // namespace net
