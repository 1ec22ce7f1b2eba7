// Connecting, the lobby, rooms, players and the host; the handlers of the server's answers.
#include "net/room_session.h"

#include <cstdio>
#include <random>
#include <set>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "net/room_client.h"

namespace net {

namespace {
std::string RandomUserId() {
  // Only ever compared for equality by the server (to recognise a rejoin); never sent to
  // other clients, so it does not feed the world's deterministic state.
  std::random_device rd;
  // The cast widens each draw before the shift: rd() yields an unsigned int, and shifting that by
  // 32 bits would be undefined.
  std::uint64_t a = (static_cast<std::uint64_t>(rd()) << 32) ^ rd(), b = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char buf[40];
  // Zero padding keeps each half at 16 digits, so an id is always 32 characters and fits buf with
  // its terminator.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
  return buf;
}

RoomInfo FromWire(const proto::RoomInfo& r) {
  // Filled by position: open comes before visible here, and since both are bool a swap would still
  // compile.
  return RoomInfo{r.name, r.removed, r.playerCount, r.maxPlayers, r.open, r.visible};
}

constexpr std::size_t kRoomSecretsKept = 8;
// A kick's text is the server's; a long one is cut in the log.
constexpr std::size_t kKickTextShown = 200;

const char* KickReasonName(proto::KickReason r) {
  switch (r) {
    case proto::KickReason::Protocol: return "protocol";
    case proto::KickReason::Malformed: return "malformed messages";
    case proto::KickReason::Flooding: return "flooding";
    case proto::KickReason::ServerStopping: return "server stopping";
    case proto::KickReason::Limit: return "limit";
    case proto::KickReason::Version: return "protocol version";
  }
  // Reached when the number read from the wire matches none of the enumerators.
  return "unknown";
}
}  // namespace

RoomSession& RoomSession::Of(engine::World& world) { return RoomClient::Of(world).session(); }

// The user id is drawn once per session object, so a hello sent after a reconnect or a redirect
// carries the same id as the first.
RoomSession::RoomSession(RoomClient& client) : client_(client), world_(client.world()), userId_(RandomUserId()) {}

// Runs f at once on the components that implement RoomCallbacks. Callbacks may call back into the
// session, so handlers bring state_, players_ and room_ up to date before delivering.
template <class F> void RoomSession::Deliver(F&& f) {
  // A snapshot: callbacks may create and destroy components.
  std::vector<engine::Handle<engine::Component>> targets;
  for (engine::Component* c : world_.AllComponents())
    if (dynamic_cast<RoomCallbacks*>(c)) targets.emplace_back(c);
  for (auto& h : targets) {
    engine::Component* c = h.get();
    // Checked again for each target, because an earlier callback in this same loop may have
    // destroyed or disabled it.
    if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
    f(*dynamic_cast<RoomCallbacks*>(c));
  }
}

bool RoomSession::offlineMode() const { return client_.link().offline_; }

// Narrower than IsConnected(): Joining and Leaving are left out, so a second room request is
// refused while one is still unanswered.
bool RoomSession::IsConnectedAndReady() const {
  return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby || state_ == ClientState::InRoom;
}

// True means an attempt was begun, not that it worked. Even when the link cannot open, the state
// stays Connecting and the game hears OnDisconnected(ConnectFailed) from CheckLink.
bool RoomSession::ConnectUsingSettings() {
  Link& link = client_.link();
  if (link.offline_) {
    world_.log().Warning("room service: connect ignored in offline mode");
    return false;
  }
  if (state_ != ClientState::Disconnected) {
    world_.log().Warning("room service: already connected");
    return false;
  }
  state_ = ClientState::Connecting;
  std::string error;
  if (!link.Open(error)) {
    world_.log().Error("room service: " + error);
    connectFailed_ = true;  // told at the next dispatch, like any answer
    return true;
  }
  connectStarted_ = world_.time().realtimeSinceStartup;
  SendHello();
  return true;
}

void RoomSession::SendHello() {
  // Remembered so that OnWelcome can tell whether the nickname changed while the hello was
  // unanswered.
  helloNickName_ = local_.nickName;
  proto::Hello hello{proto::kProtocolVersion, client_.link().settings().fixedRegion, userId_, local_.nickName,
                     Link::BuildName(), {}, {}};
  // A name counts as restricted only when every type that declares it restricts it the same way.
  std::map<std::string, std::set<engine::RpcCaller>> callers;
  for (const engine::TypeInfo* t : engine::TypeRegistry::Global().All())
    for (const auto& r : t->rpcs) callers[r.name].insert(r.caller);
  // If one type declares "Fire" for Owner and another for Host, its set holds two callers and the
  // name goes into neither list. Two types that both say Owner leave one entry, and it is listed
  // in ownerCalls.
  for (auto& [name, set] : callers)
    if (set.size() == 1 && *set.begin() == engine::RpcCaller::Owner) hello.ownerCalls.push_back(name);
    else if (set.size() == 1 && *set.begin() == engine::RpcCaller::Host) hello.hostCalls.push_back(name);
  client_.link().Send(std::move(hello));
}

void RoomSession::Disconnect() {
  if (offlineMode()) {
    // Read before ResetRoom, which takes the state out of InRoom and would hide that OnLeftRoom is
    // due.
    bool wasInRoom = InRoom();
    ResetRoom();
    state_ = ClientState::Disconnected;
    if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
    Deliver([](RoomCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientDisconnect); });
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  if (client_.link().open()) {
    // Flushing has to come while the link is still open.
    client_.OnNetworkFlush();
    client_.link().Close();
  }
  LinkLost(DisconnectCause::ClientDisconnect);
}

// Common end of a connection, whether closed by us, kicked, timed out or failed to open. All state
// is settled before the callbacks, so a handler of OnDisconnected can call ConnectUsingSettings at
// once.
void RoomSession::LinkLost(DisconnectCause cause) {
  bool wasInRoom = InRoom();
  connectFailed_ = false;
  client_.link().Drop();
  ResetRoom();
  // Must follow ResetRoom, which turns a room state into ConnectedToMaster.
  state_ = ClientState::Disconnected;
  if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
  Deliver([cause](RoomCallbacks& c) { c.OnDisconnected(cause); });
}

bool RoomSession::CheckLink(double now) {
  Link& link = client_.link();
  // A failure waits until the inbox is empty, so messages that arrived before the link went are
  // still handled; a queued kick, for instance, gets to report its own cause.
  if (connectFailed_ && link.inbox_.empty()) {
    LinkLost(DisconnectCause::ConnectFailed);
    return false;
  }
  if (!link.open()) return true;
  if (link.lost() && link.inbox_.empty()) {
    world_.log().Warning("room service: connection lost (" + link.lostReason() + ")");
    // The same loss has two causes: before the welcome it counts as a failed connection,
    // afterwards as a timeout.
    LinkLost(state_ == ClientState::Connecting ? DisconnectCause::ConnectFailed : DisconnectCause::ServerTimeout);
    return false;
  }
  // Covers a link that opened but brought no welcome. With the default timeout of 5 this gives up
  // once more than 6 seconds of real time have passed.
  if (state_ == ClientState::Connecting && now - connectStarted_ > link.settings().connectTimeout + 1) {
    world_.log().Warning("room service: no answer from the server");
    link.Close();
    LinkLost(DisconnectCause::ConnectFailed);
    return false;
  }
  return true;
}

void RoomSession::SetOfflineMode(bool on) {
  Link& link = client_.link();
  if (on == link.offline_) return;
  if (on && state_ != ClientState::Disconnected) Disconnect();
  // Leaving counts as in the room: the queued LeftRoom that would have reported it is dropped by
  // the clear below, so OnLeftRoom is delivered from here instead. When switching on, Disconnect
  // has already reported it.
  bool wasInRoom = InRoom() || state_ == ClientState::Leaving;
  // Answers of the local room still queued would arrive after it is gone.
  link.inbox_.clear();
  if (!on) ResetRoom();
  link.offline_ = on;
  state_ = on ? ClientState::ConnectedToMaster : ClientState::Disconnected;
  // The posted welcome makes OnConnectedToMaster arrive through OnWelcome, as it does online.
  if (on) link.Post(proto::Welcome{});
  else if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
}

bool RoomSession::JoinLobby() {
  if (!IsConnectedAndReady() || InRoom()) {
    world_.log().Warning("room service: cannot join the lobby now");
    return false;
  }
  if (offlineMode()) {
    // A full but empty list, so OnRoomList enters the lobby just as for a server's answer. Until a
    // full list is read the state stays as it was.
    client_.link().Post(proto::RoomList{true, {}});
    return true;
  }
  client_.link().Send(proto::JoinLobby{});
  return true;
}

bool RoomSession::CreateRoom(const std::string& name, const RoomOptions& o) {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot create a room now");
    return false;
  }
  // Set before the request goes out: OnRedirect follows a server only while Joining.
  state_ = ClientState::Joining;
  pendingCreate_ = true;
  proto::RoomOptions w{o.maxPlayers, o.isVisible, o.isOpen, o.playerTtl};
  if (offlineMode()) {
    // Offline, the answer is made here and queued, so the room is entered in OnJoinedRoom and not
    // inside this call. An unnamed room becomes "offline".
    client_.link().Post(proto::JoinedRoom{name.empty() ? "offline" : name, w, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
    return true;
  }
  client_.link().Send(proto::CreateRoom{name, w});
  return true;
}

bool RoomSession::JoinRoom(const std::string& name) {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot join a room now");
    return false;
  }
  state_ = ClientState::Joining;
  // Offline there is nothing to look up: whatever the name, the join succeeds with default
  // options.
  if (offlineMode()) client_.link().Post(proto::JoinedRoom{name, {}, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
  else {
    // Stays empty for a room we hold no secret for. OnJoinedRoom keeps one entry per name, so at
    // most one matches.
    std::string secret;
    for (auto& [room, s] : roomSecrets_)
      if (room == name) secret = s;
    client_.link().Send(proto::JoinRoom{name, secret});
  }
  return true;
}

bool RoomSession::JoinRandomRoom() {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot join a random room now");
    return false;
  }
  state_ = ClientState::Joining;
  if (offlineMode()) client_.link().Post(proto::JoinedRoom{"offline", {}, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
  else client_.link().Send(proto::JoinRandom{});
  return true;
}

bool RoomSession::LeaveRoom(bool becomeInactive) {
  if (!InRoom()) {
    world_.log().Warning("room service: not in a room");
    return false;
  }
  // From here currentRoom() is null and new room requests are refused, but players_ and room_ keep
  // their contents until OnLeftRoom resets them.
  state_ = ClientState::Leaving;
  if (offlineMode()) client_.link().Post(proto::LeftRoom{});
  else client_.link().Send(proto::LeaveRoom{becomeInactive});
  return true;
}

std::vector<Player> RoomSession::PlayerList() const {
  std::vector<Player> out;
  for (auto& [a, p] : players_) out.push_back(p);
  return out;
}

// The pointer leads into players_, so it must not be kept past a change of the room: a player
// leaving or a new join may erase the entry.
const Player* RoomSession::FindPlayer(int actor) const {
  auto it = players_.find(actor);
  return it == players_.end() ? nullptr : &it->second;
}

bool RoomSession::SetHost(int actor) {
  if (!IsHost()) {
    world_.log().Warning("room service: only the room host can hand the room over");
    return false;
  }
  const Player* p = FindPlayer(actor);
  if (!p || p->isInactive) return false;
  // Alone in the room there is nobody to hand over to, so this succeeds just for the player who is
  // host already. Online, true means the request was sent; host_ changes in OnHostChanged.
  if (offlineMode()) return actor == host_;
  client_.link().Send(proto::SetHost{actor});
  return true;
}

void RoomSession::SetNickName(const std::string& name) {
  local_.nickName = name;
  // The local player is held twice, in local_ and in players_. Outside a room the actor number is
  // 0 and nothing is found.
  if (auto it = players_.find(local_.actorNumber); it != players_.end()) it->second.nickName = name;
  if (!offlineMode() && IsConnected()) client_.link().Send(proto::SetNickName{name});
}

// Keeps the nickname and roomSecrets_, which a later rejoin needs. Callers that want another state
// than ConnectedToMaster set it afterwards.
void RoomSession::ResetRoom() {
  // Network objects leave with the room (the server replays them on a rejoin); scene views stay.
  client_.replication().LeaveRoom();
  client_.levels().LeaveRoom();
  players_.clear();
  host_ = 0;
  local_.actorNumber = 0;
  room_ = Room{};
  if (state_ == ClientState::InRoom || state_ == ClientState::Leaving || state_ == ClientState::Joining)
    state_ = ClientState::ConnectedToMaster;
}

void RoomSession::CountPlayers() {
  room_.playerCount = 0;
  // Counted afresh instead of adjusted, so a repeated message cannot skew it: three players with
  // one inactive give 2.
  for (auto& [a, q] : players_) room_.playerCount += !q.isInactive;
}

void RoomSession::OnWelcome(const proto::Welcome& m) {
  client_.link().OnWelcome(m);
  // SetNickName sends nothing while connecting. If the hello said "A" and the name is now "B", "B"
  // goes out here, ahead of a join resumed after a redirect.
  if (local_.nickName != helloNickName_) client_.link().Send(proto::SetNickName{local_.nickName});
  // An offline client may already be creating or in its room when the welcome is read:
  // it must not fall back to "connected" (the lobby would then pull it out of the room).
  if (ResumeAfterRedirect()) return;
  if (state_ != ClientState::Joining && state_ != ClientState::InRoom && state_ != ClientState::InLobby &&
      state_ != ClientState::Leaving)
    state_ = ClientState::ConnectedToMaster;
  Deliver([](RoomCallbacks& c) { c.OnConnectedToMaster(); });
}

void RoomSession::OnKick(const proto::Kick& m) {
  world_.log().Warning("room service: disconnected by the server (" + std::string(KickReasonName(m.reason)) +
                       "): " + m.text.substr(0, kKickTextShown));
  Link& link = client_.link();
  link.Close();
  link.lastKick_ = m.reason;
  // LinkLost delivers the callbacks, so lastKick_ is already set when a handler of OnDisconnected
  // runs.
  LinkLost(m.reason == proto::KickReason::Version ? DisconnectCause::ProtocolMismatch
                                                  : DisconnectCause::DisconnectByServer);
}

void RoomSession::OnRoomList(const proto::RoomList& m) {
  std::vector<RoomInfo> list;
  for (auto& r : m.rooms) list.push_back(FromWire(r));
  // A lobby list that arrives after the client went on to a room is stale.
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return;
  // A full list means the lobby was entered, and OnJoinedLobby precedes the list itself. A partial
  // one just passes on its rooms.
  if (m.full) {
    state_ = ClientState::InLobby;
    Deliver([](RoomCallbacks& c) { c.OnJoinedLobby(); });
  }
  Deliver([&](RoomCallbacks& c) { c.OnRoomListUpdate(list); });
}

void RoomSession::OnOpFailed(const proto::OpFailed& m) {
  // Put back before the callbacks, so a handler of OnJoinRoomFailed can create a room right away.
  // Refusals posted by OnRedirect come through here as well.
  if (state_ == ClientState::Joining) state_ = ClientState::ConnectedToMaster;
  if (m.op == proto::OpOf<proto::CreateRoom>())
    Deliver([&](RoomCallbacks& c) { c.OnCreateRoomFailed(m.code, m.message); });
  else if (m.op == proto::OpOf<proto::JoinRoom>())
    Deliver([&](RoomCallbacks& c) { c.OnJoinRoomFailed(m.code, m.message); });
  else if (m.op == proto::OpOf<proto::JoinRandom>())
    Deliver([&](RoomCallbacks& c) { c.OnJoinRandomFailed(m.code, m.message); });
  else if (m.op == proto::OpOf<proto::ChatPublish>() || m.op == proto::OpOf<proto::ChatSubscribe>())
    client_.chat().OnRefused(m);
  else if (m.op == proto::OpOf<proto::Rpc>())
    client_.replication().OnCallRefused(m);
  else
    world_.log().Warning("room service: the server refused a request (code " + std::to_string(m.code) + "): " + m.message);
}

void RoomSession::OnJoinedRoom(const proto::JoinedRoom& m) {
  redirectsInARow_ = 0;
  bool created = state_ == ClientState::Joining && pendingCreate_;
  pendingCreate_ = false;
  if (!m.secret.empty()) {
    // Removing the old entry first moves a rejoined room to the newest end: with A, B kept,
    // joining A again gives B, A. A ninth room pushes out the one at the front.
    std::erase_if(roomSecrets_, [&](auto& e) { return e.first == m.name; });
    roomSecrets_.emplace_back(m.name, m.secret);
    if (roomSecrets_.size() > kRoomSecretsKept) roomSecrets_.pop_front();
  }
  players_.clear();
  for (auto& p : m.players)
    players_[p.actor] = Player{p.actor, p.nickName, p.actor == m.actor, !p.active};
  local_.actorNumber = m.actor;
  local_.isLocal = true;
  // Replaces the server's entry for us, so our own nickname and isLocal hold, and adds us if the
  // list left us out.
  players_[m.actor] = local_;
  host_ = m.host;
  client_.levels().EnterRoom(m.level);
  // The count of 0 is a placeholder; CountPlayers fills it in and so must come after both players_
  // and room_ are set.
  room_ = Room{m.name, 0, m.options.maxPlayers, m.options.open, m.options.visible, m.options.playerTtlMs};
  CountPlayers();
  state_ = ClientState::InRoom;
  // Scene views already in the world become the room's.
  client_.replication().EnterRoom(m.actor);
  if (created) Deliver([](RoomCallbacks& c) { c.OnCreatedRoom(); });
  Deliver([](RoomCallbacks& c) { c.OnJoinedRoom(); });
  // Left until after the callbacks, so OnJoinedRoom handlers run before the room's level is
  // followed.
  client_.levels().FollowRoomLevel();
}

void RoomSession::OnPlayerEntered(const proto::PlayerEntered& m) {
  if (!InRoom()) return;
  Player p{m.player.actor, m.player.nickName, false, false};
  // A returning player has the same actor number, so this overwrites the inactive entry and makes
  // it active again.
  players_[p.actorNumber] = p;
  CountPlayers();
  Deliver([&](RoomCallbacks& c) { c.OnPlayerEnteredRoom(p); });
}

void RoomSession::OnPlayerLeft(const proto::PlayerLeft& m) {
  auto it = players_.find(m.actor);
  if (!InRoom() || it == players_.end()) return;
  // Copied because the erase below destroys the entry while the callback still needs the player.
  Player p = it->second;
  bool wasActive = !p.isInactive;
  if (m.inactive) it->second.isInactive = p.isInactive = true;
  else players_.erase(it);
  CountPlayers();
  // A player who first goes inactive and is removed later is reported once, at the first of the
  // two.
  if (wasActive) Deliver([&](RoomCallbacks& c) { c.OnPlayerLeftRoom(p); });
}

void RoomSession::OnPlayerNick(const proto::PlayerNick& m) {
  if (auto it = players_.find(m.actor); it != players_.end()) it->second.nickName = m.nickName;
}

void RoomSession::OnHostChanged(const proto::HostChanged& m) {
  if (!InRoom() || host_ == m.actor) return;
  host_ = m.actor;
  // Tested with count first, since players_[...] alone would insert an empty player for an unknown
  // actor.
  Player p = players_.count(m.actor) ? players_[m.actor] : Player{m.actor, "", false, false};
  Deliver([&](RoomCallbacks& c) { c.OnMasterClientSwitched(p); });
}

void RoomSession::OnLeftRoom(const proto::LeftRoom&) {
  // Taken while InRoom too, so it need not answer a LeaveRoom of ours; in other states it is
  // ignored.
  if (!InRoom() && state_ != ClientState::Leaving) return;
  ResetRoom();
  state_ = ClientState::ConnectedToMaster;
  Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
  // Back on the master server, as after connecting.
  Deliver([](RoomCallbacks& c) { c.OnConnectedToMaster(); });
}

}  // namespace net
