#pragma once
// The server's private implementation, split over room_server.cpp (connections, discipline,
// output, timers), relay.cpp (objects, calls, streams), room_ops.cpp (lobby, rooms, players)
// and chat.cpp (global chat).
#include <functional>
#include <queue>
#include <tuple>

#include "server/refusal_log.h"
#include "server/server_state.h"

namespace server {

struct RoomServer::Impl {
  ServerOptions opt;
  ServerStats stats;
  std::map<ClientId, Client> clients;
  std::map<RoomKey, Room> rooms;
  /// Rooms a random join may pick, oldest first within a region and build.
  std::set<std::tuple<std::string, std::string, std::uint64_t, Room*>> joinable;
  /// Greeted clients in the lobby, by region: who hears a room's change.
  std::unordered_map<std::string, std::set<ClientId>> lobbyByRegion;
  std::unordered_map<std::uint64_t, Room*> roomsById;
  std::unordered_map<std::string, std::size_t> connectionsByAddress, roomsByAddress;
  std::unordered_map<ClientId, std::size_t> roomsByClient;
  std::map<std::string, std::weak_ptr<const CallRules>> rulesByList;  // shared call lists
  std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers;
  std::uint64_t roomOrder = 0, nextRoomId = 1;
  std::vector<ClientId> disconnects;
  /// Clients with output waiting, in the order they got it: a flush visits only these.
  std::vector<Client*> pending;
  std::map<std::string, std::deque<proto::ChatMessage>> chatHistory;
  std::map<std::string, std::set<ClientId>> chatSubscribers;
  std::vector<std::uint8_t> scratch;  // one message being encoded
  double now = 0;
  bool full = false;  // new rooms refused
  std::uint64_t roomSeq = 0;

  // The directory shared with other servers; null when this server works alone.
  std::shared_ptr<Directory> directory;
  DirectoryServer self;
  double nextHeartbeat = 0;
  std::unordered_map<std::string, std::size_t> listedDigest;  // per region, the last list lobbies got
  // Joins waiting for rooms the directory placed here before their makers arrived.
  std::map<RoomKey, std::vector<ClientId>> awaitingMaker;

  proto::Decoder decoder;  // one packet at a time: nothing it returns outlives OnPacket

  /// Refused connections and the kicks of connections that never said hello, counted.
  RefusalLog refusals;

  explicit Impl(ServerOptions o) : opt(std::move(o)), decoder(opt.limits), refusals(opt.log) {}
  void Log(const std::string& s) const {
    if (opt.log) opt.log(s);
  }

  // Output.
  void Append(Client& c, proto::Channel ch, const std::uint8_t* bytes, std::size_t size);
  void Append(Client& c, proto::Channel ch, const std::vector<std::uint8_t>& b) { Append(c, ch, b.data(), b.size()); }
  void Send(Client& c, const proto::Message& m);
  void SendTo(Room& r, const proto::Message& m, std::int32_t exceptActor);
  void SendBytesTo(Room& r, proto::Channel ch, const std::vector<std::uint8_t>& bytes, std::int32_t exceptActor);
  /// Encodes `m` into `scratch` and returns it.
  const std::vector<std::uint8_t>& Encoded(const proto::Message& m);
  void Refuse(Client& c, std::int32_t op, std::int32_t code, const std::string& text);

  // Discipline.
  void Offence(Client& c, proto::KickReason why, const std::string& what, double weight = 1);
  /// Drops the client after telling it why. One that never said hello is counted under
  /// "connections dropped before hello" instead of a line of its own.
  void Kick(Client& c, proto::KickReason why, const std::string& text);
  bool TakeToken(Client& c);

  // Requests.
  void Handle(Client& c, proto::Message& m);
  void OnHello(Client& c, const proto::Hello& m);
  void OnJoinLobby(Client& c);
  void SendLobbyList(Client& c);
  void OnCreate(Client& c, const proto::CreateRoom& m);
  void OnJoin(Client& c, const proto::JoinRoom& m);
  void OnJoinRandom(Client& c);
  void OnLeave(Client& c, bool inactive);
  void OnSetNick(Client& c, const proto::SetNickName& m);
  void OnSetHost(Client& c, const proto::SetHost& m);
  void OnLoadLevel(Client& c, const proto::LoadLevel& m);
  void OnInstantiate(Client& c, proto::Instantiate& m);
  void OnDestroy(Client& c, proto::Destroy& m);
  void OnRpc(Client& c, proto::Rpc& m);
  /// A chat line to the room within its length cap and the sender's chat rate (else refused).
  bool RoomChatAllowed(Client& c, const proto::Rpc& m);
  /// A refused chat line (room or global) is an offence: light when only too fast, since the
  /// game's own client may send a burst; whole when too long.
  void ChatRefused(Client& c, std::int32_t op, std::int32_t code, const std::string& text);
  void OnStream(Client& c, proto::Stream& m);
  void OnChat(Client& c, proto::Message& m);
  void Unsubscribe(ClientId id, const std::string& channel);

  // Rooms.
  Room* RoomOf(Client& c);
  Room* FindRoom(const std::string& region, const std::string& name);
  void Enter(Client& c, Room& r, Player* rejoining);
  void RemovePlayer(Room& r, std::int32_t actor, bool forGood);
  void PickHost(Room& r);
  void LobbyUpdate(const Room& r, bool removed);
  void CloseIfEmpty(Room& r);
  /// Puts the room in the random-join index or takes it out, as its state now says.
  void Reindex(Room& r);
  void SetInLobby(Client& c, bool in);
  bool KnownTemplate(const std::string& name) const;
  std::int32_t NextActor(Room& r);
  std::shared_ptr<const CallRules> RulesFor(const proto::Hello& m);
  void RunTimer(const Timer& t);

  // The directory (directory_ops.cpp). Each On* hook returns true when it answered the
  // request; false leaves it to the server alone.
  void DirectoryTick();
  DirectoryRoom RecordOf(const Room& r) const;
  void SendRedirect(Client& c, const std::string& address, const std::string& room, const std::string& token,
                    bool create, const proto::RoomOptions& options);
  bool CreateThroughDirectory(Client& c, const std::string& name, const proto::RoomOptions& options);
  /// Counts the joiner's seat of local room `r` in the directory; false when refused.
  bool TakeSeat(Client& c, Room& r, const std::string& token);
  /// A join of a room this server does not hold: a redirect with a held seat, or a refusal;
  /// for a room placed here whose maker is on the way, the join waits for it.
  void JoinElsewhere(Client& c, const proto::JoinRoom& m);
  void AwaitMaker(Client& c, const proto::JoinRoom& m);
  /// The room is made: the joins that waited for it go on.
  void ReleaseAwaiting(const Room& r);
  /// A waiting join whose time is up is refused (timer `t`).
  void AwaitingTimedOut(const Timer& t);
  bool RandomThroughDirectory(Client& c);
  /// The directory's rooms of the client's region; false when it cannot be reached.
  bool ListThroughDirectory(Client& c, std::vector<proto::RoomInfo>& out);
  /// Room options as this server applies them (its caps on players and time-to-live).
  proto::RoomOptions Normalized(proto::RoomOptions o) const;
  void PublishToDirectory(const proto::ChatMessage& m);
  void DeliverChat(const proto::ChatMessage& m);
};

}  // namespace server
