// Connection, lobby, rooms, players, level sync and the dispatch of received messages.
#include "net/room_client.h"

#include <random>
#include <set>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "net/client_transports.h"
#include "net/network_view.h"
#include "net/protocol/codec.h"

namespace net {

namespace {
constexpr double kPingInterval = 1.0;

std::string RandomUserId() {
  // Only ever compared for equality by the server (to recognise a rejoin); never sent to
  // other clients, so it does not feed the world's deterministic state.
  std::random_device rd;
  std::uint64_t a = (static_cast<std::uint64_t>(rd()) << 32) ^ rd(), b = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
  return buf;
}

RoomInfo FromWire(const proto::RoomInfo& r) {
  return RoomInfo{r.name, r.removed, r.playerCount, r.maxPlayers, r.open, r.visible};
}
}  // namespace

RoomClient& RoomClient::Of(engine::World& world) {
  if (auto* rc = world.GetSystem<RoomClient>()) return *rc;
  return world.AddSystem<RoomClient>(world);
}

std::string RoomClient::BuildName() {
  char build[24];
  std::snprintf(build, sizeof build, "%016llx", static_cast<unsigned long long>(engine::TypeRegistry::Global().RpcDigest()));
  return build;
}

RoomClient::RoomClient(engine::World& world) : world_(world), userId_(RandomUserId()) {}
RoomClient::~RoomClient() = default;

template <class F> void RoomClient::Deliver(F&& f) {
  // A snapshot: callbacks may create and destroy components.
  std::vector<engine::Handle<engine::Component>> targets;
  for (engine::Component* c : world_.AllComponents())
    if (dynamic_cast<RoomCallbacks*>(c)) targets.emplace_back(c);
  for (auto& h : targets) {
    engine::Component* c = h.get();
    if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
    f(*dynamic_cast<RoomCallbacks*>(c));
  }
}

void RoomClient::UseEmbeddedServer(EmbeddedServer connect) { embedded_ = std::move(connect); }
void RoomClient::UseTransport(std::unique_ptr<ClientTransport> transport) { nextTransport_ = std::move(transport); }

bool RoomClient::IsConnectedAndReady() const {
  return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby || state_ == ClientState::InRoom;
}

bool RoomClient::ConnectUsingSettings() {
  if (offline_) {
    world_.log().Warning("room service: connect ignored in offline mode");
    return false;
  }
  if (state_ != ClientState::Disconnected) {
    world_.log().Warning("room service: already connected");
    return false;
  }
  if (nextTransport_) {
    transport_ = std::move(nextTransport_);
  } else if (auto it = settings_.regionAddresses.find(settings_.fixedRegion); it != settings_.regionAddresses.end()) {
    std::string error;
    transport_ = MakeEnetTransport(it->second, settings_.connectTimeout, error);
    if (!transport_) {
      world_.log().Error("room service: cannot connect to " + it->second + ": " + error);
      Post(proto::Kick{proto::KickReason::Protocol, "connect failed"});
      state_ = ClientState::Connecting;
      return true;
    }
  } else if (embedded_) {
    transport_ = embedded_(world_);
  }
  if (transport_ && wrap_) transport_ = wrap_(std::move(transport_));
  if (!transport_) {
    world_.log().Error("room service: region \"" + settings_.fixedRegion + "\" has no address and there is no embedded server");
    Post(proto::Kick{proto::KickReason::Protocol, "connect failed"});
    state_ = ClientState::Connecting;
    return true;
  }
  state_ = ClientState::Connecting;
  connectStarted_ = world_.time().realtimeSinceStartup;
  SendHello();
  return true;
}

void RoomClient::SendHello() {
  helloNickName_ = local_.nickName;
  proto::Hello hello{proto::kProtocolVersion, settings_.fixedRegion, userId_, local_.nickName, BuildName(), {}, {}};
  // A name counts as restricted only when every type that declares it restricts it the same way.
  std::map<std::string, std::set<engine::RpcCaller>> callers;
  for (const engine::TypeInfo* t : engine::TypeRegistry::Global().All())
    for (const auto& r : t->rpcs) callers[r.name].insert(r.caller);
  for (auto& [name, set] : callers)
    if (set.size() == 1 && *set.begin() == engine::RpcCaller::Owner) hello.ownerCalls.push_back(name);
    else if (set.size() == 1 && *set.begin() == engine::RpcCaller::Host) hello.hostCalls.push_back(name);
  Send(std::move(hello));
}

void RoomClient::Disconnect() {
  if (offline_) {
    bool wasInRoom = InRoom();
    ResetRoom();
    state_ = ClientState::Disconnected;
    if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
    Deliver([](RoomCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientDisconnect); });
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  if (transport_) {
    OnNetworkFlush();
    transport_->Close();
    transport_.reset();
  }
  LinkLost(DisconnectCause::ClientDisconnect);
}

void RoomClient::LinkLost(DisconnectCause cause) {
  bool wasInRoom = InRoom();
  transport_.reset();
  inbox_.clear();
  outbox_.clear();
  ResetRoom();
  state_ = ClientState::Disconnected;
  if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
  Deliver([cause](RoomCallbacks& c) { c.OnDisconnected(cause); });
}

void RoomClient::SetOfflineMode(bool on) {
  if (on == offline_) return;
  if (on && state_ != ClientState::Disconnected) Disconnect();
  bool wasInRoom = InRoom() || state_ == ClientState::Leaving;
  // Answers of the local room still queued would arrive after it is gone.
  inbox_.clear();
  if (!on) ResetRoom();
  offline_ = on;
  state_ = on ? ClientState::ConnectedToMaster : ClientState::Disconnected;
  if (on) Post(proto::Welcome{});
  else if (wasInRoom) Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
}

bool RoomClient::JoinLobby() {
  if (!IsConnectedAndReady() || InRoom()) {
    world_.log().Warning("room service: cannot join the lobby now");
    return false;
  }
  if (offline_) {
    Post(proto::RoomList{true, {}});
    return true;
  }
  Send(proto::JoinLobby{});
  return true;
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& o) {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot create a room now");
    return false;
  }
  state_ = ClientState::Joining;
  pendingCreate_ = true;
  proto::RoomOptions w{o.maxPlayers, o.isVisible, o.isOpen, o.playerTtl};
  if (offline_) {
    Post(proto::JoinedRoom{name.empty() ? "offline" : name, w, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
    return true;
  }
  Send(proto::CreateRoom{name, w});
  return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot join a room now");
    return false;
  }
  state_ = ClientState::Joining;
  if (offline_) Post(proto::JoinedRoom{name, {}, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
  else {
    std::string secret;
    for (auto& [room, s] : roomSecrets_)
      if (room == name) secret = s;
    Send(proto::JoinRoom{name, secret});
  }
  return true;
}

bool RoomClient::JoinRandomRoom() {
  if (!IsConnectedAndReady() || InRoom() || state_ == ClientState::Joining) {
    world_.log().Warning("room service: cannot join a random room now");
    return false;
  }
  state_ = ClientState::Joining;
  if (offline_) Post(proto::JoinedRoom{"offline", {}, 1, 1, -1, false, {{1, local_.nickName, true}}, {}});
  else Send(proto::JoinRandom{});
  return true;
}

bool RoomClient::LeaveRoom(bool becomeInactive) {
  if (!InRoom()) {
    world_.log().Warning("room service: not in a room");
    return false;
  }
  state_ = ClientState::Leaving;
  if (offline_) Post(proto::LeftRoom{});
  else Send(proto::LeaveRoom{becomeInactive});
  return true;
}

std::vector<Player> RoomClient::PlayerList() const {
  std::vector<Player> out;
  for (auto& [a, p] : players_) out.push_back(p);
  return out;
}

const Player* RoomClient::FindPlayer(int actor) const {
  auto it = players_.find(actor);
  return it == players_.end() ? nullptr : &it->second;
}

bool RoomClient::SetHost(int actor) {
  if (!IsHost()) {
    world_.log().Warning("room service: only the room host can hand the room over");
    return false;
  }
  const Player* p = FindPlayer(actor);
  if (!p || p->isInactive) return false;
  if (offline_) return actor == host_;
  Send(proto::SetHost{actor});
  return true;
}

void RoomClient::SetNickName(const std::string& name) {
  local_.nickName = name;
  if (auto it = players_.find(local_.actorNumber); it != players_.end()) it->second.nickName = name;
  if (!offline_ && IsConnected()) Send(proto::SetNickName{name});
}

double RoomClient::serverTime() const { return world_.time().realtimeSinceStartup + serverTimeOffset_; }

void RoomClient::LoadLevel(int buildIndex) {
  if (world_.sceneLoadPending() && pendingLevel_ == buildIndex) return;  // already on its way
  // A client that loads the level the host is loading too (every client's loading screen asks
  // for the level) must not load it a second time when the host's load reaches it.
  localLoadOf_ = InRoom() && !IsHost() ? buildIndex : -1;
  pendingLevel_ = buildIndex;
  if (InRoom()) level_ = buildIndex;
  if (InRoom() && IsHost() && !offline_) Send(proto::LoadLevel{buildIndex});
  loadOp_ = world_.LoadSceneAsync(buildIndex);
}

float RoomClient::levelLoadingProgress() const {
  if (!loadOp_ || loadOp_->isDone || !world_.sceneLoadPending()) return 1.f;
  return loadOp_->progress;
}

void RoomClient::ResetRoom() {
  // Network objects leave with the room (the server replays them on a rejoin); scene views stay.
  std::vector<engine::GameObject*> gone;
  for (auto& [id, h] : views_)
    if (NetworkView* v = h.get(); v && v->ownerActor_ != 0) {
      v->registered_ = false;  // not a network destroy: the record stays on the server
      gone.push_back(DestroyTarget(*v));
    }
  std::erase_if(views_, [](auto& e) { return !e.second || e.second->ownerActor_ != 0; });
  for (engine::GameObject* go : gone) world_.Destroy(go);
  players_.clear();
  host_ = 0;
  level_ = -1;
  local_.actorNumber = 0;
  room_ = Room{};
  streamSeqIn_.clear();
  instantiated_.clear();
  warnedPeers_.clear();
  warnedPeersFull_ = false;
  nextViewId_ = 0;
  if (state_ == ClientState::InRoom || state_ == ClientState::Leaving || state_ == ClientState::Joining)
    state_ = ClientState::ConnectedToMaster;
}

void RoomClient::Send(proto::Message m) {
  if (offline_) return;
  outbox_.push_back(std::move(m));
}

void RoomClient::Post(proto::Message m) { inbox_.push_back(std::move(m)); }

void RoomClient::OnNetworkDispatch() {
  double now = world_.time().realtimeSinceStartup;
  if (transport_) {
    std::vector<Packet> in;
    transport_->Poll(now, in);
    for (Packet& p : in) {
      proto::DecodeResult r = proto::DecodePacket(p.bytes.data(), p.bytes.size());
      stats_.malformed += static_cast<std::uint64_t>(r.malformed);
      if (r.malformed) world_.log().Warning("room service: " + std::to_string(r.malformed) + " unreadable message(s) dropped");
      for (auto& m : r.messages) inbox_.push_back(std::move(m));
      stats_.received += r.messages.size();
    }
    if (transport_ && transport_->state() == LinkState::Disconnected && inbox_.empty()) {
      world_.log().Warning("room service: connection lost (" + transport_->disconnectReason() + ")");
      LinkLost(state_ == ClientState::Connecting ? DisconnectCause::ConnectFailed : DisconnectCause::ServerTimeout);
      return;
    }
    if (state_ == ClientState::Connecting && now - connectStarted_ > settings_.connectTimeout + 1) {
      world_.log().Warning("room service: no answer from the server");
      transport_->Close();
      LinkLost(DisconnectCause::ConnectFailed);
      return;
    }
  }
  // While a level loads, what arrived waits; it is dispatched once the level is there.
  while (!inbox_.empty()) {
    if (world_.sceneLoadPending()) {
      ++stats_.held;
      break;
    }
    proto::Message m = std::move(inbox_.front());
    inbox_.pop_front();
    Handle(m);
  }
}

void RoomClient::OnNetworkFlush() {
  double now = world_.time().realtimeSinceStartup;
  if (InRoom() && !offline_ && !world_.sceneLoadPending() && sendRate > 0 && now - lastStream_ >= 1.0 / sendRate - 1e-6) {
    lastStream_ = now;
    WriteStreams();
  }
  if (!transport_) return;
  if (IsConnectedAndReady() && !transport_->RoundTripMs() && now - lastPing_ >= kPingInterval) {
    lastPing_ = now;
    Send(proto::Ping{now});
  }
  if (!outbox_.empty()) {
    std::vector<std::uint8_t> packets[2];
    for (auto& p : packets) proto::BeginPacket(p);
    for (auto& m : outbox_) {
      auto& p = packets[static_cast<int>(proto::ChannelOf(m))];
      proto::Encode(m, p);
      if (p.size() > 48 * 1024) {
        transport_->Send(proto::ChannelOf(m), std::move(p));
        proto::BeginPacket(p);
      }
    }
    stats_.sent += outbox_.size();
    outbox_.clear();
    for (int ch = 0; ch < 2; ++ch)
      if (packets[ch].size() > 1) transport_->Send(static_cast<proto::Channel>(ch), std::move(packets[ch]));
  }
  transport_->Flush(now);
  if (auto rtt = transport_->RoundTripMs()) ping_ = *rtt;
}

void RoomClient::OnQuit() {
  if (transport_) Disconnect();
}

void RoomClient::Handle(proto::Message& msg) {
  std::visit([&](auto& m) {
    using T = std::decay_t<decltype(m)>;
    if constexpr (std::is_same_v<T, proto::Welcome>) {
      serverTimeOffset_ = m.serverTime - world_.time().realtimeSinceStartup;
      if (local_.nickName != helloNickName_) Send(proto::SetNickName{local_.nickName});
      // An offline client may already be creating or in its room when the welcome is read:
      // it must not fall back to "connected" (the lobby would then pull it out of the room).
      if (ResumeAfterRedirect()) return;
      if (state_ != ClientState::Joining && state_ != ClientState::InRoom && state_ != ClientState::InLobby &&
          state_ != ClientState::Leaving)
        state_ = ClientState::ConnectedToMaster;
      Deliver([](RoomCallbacks& c) { c.OnConnectedToMaster(); });
    } else if constexpr (std::is_same_v<T, proto::Kick>) {
      world_.log().Warning("room service: disconnected by the server: " + m.text);
      if (transport_) transport_->Close();
      LinkLost(m.text == "connect failed" ? DisconnectCause::ConnectFailed
               : m.reason == proto::KickReason::Protocol && m.text.find("version") != std::string::npos
                   ? DisconnectCause::ProtocolMismatch
                   : DisconnectCause::DisconnectByServer);
    } else if constexpr (std::is_same_v<T, proto::RoomList>) {
      std::vector<RoomInfo> list;
      for (auto& r : m.rooms) list.push_back(FromWire(r));
      // A lobby list that arrives after the client went on to a room is stale.
      if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return;
      if (m.full) {
        state_ = ClientState::InLobby;
        Deliver([](RoomCallbacks& c) { c.OnJoinedLobby(); });
      }
      Deliver([&](RoomCallbacks& c) { c.OnRoomListUpdate(list); });
    } else if constexpr (std::is_same_v<T, proto::OpFailed>) {
      if (state_ == ClientState::Joining) state_ = ClientState::ConnectedToMaster;
      if (m.op == proto::OpOf<proto::CreateRoom>())
        Deliver([&](RoomCallbacks& c) { c.OnCreateRoomFailed(m.code, m.message); });
      else if (m.op == proto::OpOf<proto::JoinRoom>())
        Deliver([&](RoomCallbacks& c) { c.OnJoinRoomFailed(m.code, m.message); });
      else if (m.op == proto::OpOf<proto::JoinRandom>())
        Deliver([&](RoomCallbacks& c) { c.OnJoinRandomFailed(m.code, m.message); });
      else if (m.op == proto::OpOf<proto::ChatPublish>() || m.op == proto::OpOf<proto::ChatSubscribe>()) {
        chatRefusals_.push_back(ChatRefusal{m.code, m.message});
        if (chatRefusals_.size() > 100) chatRefusals_.pop_front();
      } else if (m.op == proto::OpOf<proto::Rpc>()) {
        world_.log().Warning("room service: the server refused a call (code " + std::to_string(m.code) + "): " +
                             m.message.substr(0, m.message.find(proto::kRefusedLineMark)));
        callRefusals_.push_back(ChatRefusal{m.code, m.message});
        if (callRefusals_.size() > 100) callRefusals_.pop_front();
      } else
        world_.log().Warning("room service: the server refused a request (code " + std::to_string(m.code) +
                             "): " + m.message);
    } else if constexpr (std::is_same_v<T, proto::JoinedRoom>) {
      HandleJoined(m);
    } else if constexpr (std::is_same_v<T, proto::PlayerEntered>) {
      if (!InRoom()) return;
      Player p{m.player.actor, m.player.nickName, false, false};
      players_[p.actorNumber] = p;
      room_.playerCount = 0;
      for (auto& [a, q] : players_) room_.playerCount += !q.isInactive;
      Deliver([&](RoomCallbacks& c) { c.OnPlayerEnteredRoom(p); });
    } else if constexpr (std::is_same_v<T, proto::PlayerLeft>) {
      auto it = players_.find(m.actor);
      if (!InRoom() || it == players_.end()) return;
      Player p = it->second;
      bool wasActive = !p.isInactive;
      if (m.inactive) it->second.isInactive = p.isInactive = true;
      else players_.erase(it);
      room_.playerCount = 0;
      for (auto& [a, q] : players_) room_.playerCount += !q.isInactive;
      if (wasActive) Deliver([&](RoomCallbacks& c) { c.OnPlayerLeftRoom(p); });
    } else if constexpr (std::is_same_v<T, proto::PlayerNick>) {
      if (auto it = players_.find(m.actor); it != players_.end()) it->second.nickName = m.nickName;
    } else if constexpr (std::is_same_v<T, proto::HostChanged>) {
      if (!InRoom() || host_ == m.actor) return;
      host_ = m.actor;
      Player p = players_.count(m.actor) ? players_[m.actor] : Player{m.actor, "", false, false};
      Deliver([&](RoomCallbacks& c) { c.OnMasterClientSwitched(p); });
    } else if constexpr (std::is_same_v<T, proto::LeftRoom>) {
      if (!InRoom() && state_ != ClientState::Leaving) return;
      ResetRoom();
      state_ = ClientState::ConnectedToMaster;
      Deliver([](RoomCallbacks& c) { c.OnLeftRoom(); });
      // Back on the master server, as after connecting.
      Deliver([](RoomCallbacks& c) { c.OnConnectedToMaster(); });
    } else if constexpr (std::is_same_v<T, proto::Pong>) {
      double now = world_.time().realtimeSinceStartup, rtt = now - m.clientTime;
      if (rtt < 0 || rtt > 60) return;  // not an answer to a ping of ours
      ping_ = static_cast<int>(rtt * 1000.0 + 0.5);
      serverTimeOffset_ = m.serverTime + rtt / 2 - now;
    } else if constexpr (std::is_same_v<T, proto::LoadLevel>) {
      if (!InRoom()) return;
      level_ = m.buildIndex;
      if (!automaticallySyncScene) return;
      bool pendingSame = world_.sceneLoadPending() && pendingLevel_ == m.buildIndex;
      bool loadedByUs = !world_.sceneLoadPending() && world_.activeScene().buildIndex == m.buildIndex &&
                        localLoadOf_ == m.buildIndex;
      localLoadOf_ = -1;
      if (pendingSame || loadedByUs) return;
      pendingLevel_ = m.buildIndex;
      loadOp_ = world_.LoadSceneAsync(m.buildIndex);
    } else if constexpr (std::is_same_v<T, proto::Instantiate>) {
      if (InRoom()) HandleInstantiate(m);
    } else if constexpr (std::is_same_v<T, proto::Destroy>) {
      if (InRoom()) HandleDestroy(m.viewId);
    } else if constexpr (std::is_same_v<T, proto::Rpc>) {
      if (InRoom()) HandleRpc(m);
    } else if constexpr (std::is_same_v<T, proto::Stream>) {
      if (InRoom()) HandleStream(m);
    } else if constexpr (std::is_same_v<T, proto::Redirect>) {
      FollowRedirect(m);
    } else if constexpr (std::is_same_v<T, proto::ChatMessage>) {
      chatInbox_.push_back(ChatLine{m.channel, m.sender, m.text});
      if (chatInbox_.size() > 1000) chatInbox_.pop_front();
    } else {
      ++stats_.dropped;
    }
  }, msg);
}

void RoomClient::HandleJoined(const proto::JoinedRoom& m) {
  redirectsInARow_ = 0;
  bool created = state_ == ClientState::Joining && pendingCreate_;
  pendingCreate_ = false;
  if (!m.secret.empty()) {
    std::erase_if(roomSecrets_, [&](auto& e) { return e.first == m.name; });
    roomSecrets_.emplace_back(m.name, m.secret);
    if (roomSecrets_.size() > 8) roomSecrets_.pop_front();
  }
  players_.clear();
  for (auto& p : m.players)
    players_[p.actor] = Player{p.actor, p.nickName, p.actor == m.actor, !p.active};
  local_.actorNumber = m.actor;
  local_.isLocal = true;
  players_[m.actor] = local_;
  host_ = m.host;
  level_ = m.level;
  room_ = Room{m.name, 0, m.options.maxPlayers, m.options.open, m.options.visible, m.options.playerTtlMs};
  for (auto& [a, q] : players_) room_.playerCount += !q.isInactive;
  nextViewId_ = m.actor * proto::kViewsPerActor + 1;
  state_ = ClientState::InRoom;
  // Scene views already in the world become the room's.
  for (engine::Component* c : world_.AllComponents())
    if (auto* v = dynamic_cast<NetworkView*>(c); v && !v->destroyPending()) v->ResolvePending();
  if (created) Deliver([](RoomCallbacks& c) { c.OnCreatedRoom(); });
  Deliver([](RoomCallbacks& c) { c.OnJoinedRoom(); });
  if (automaticallySyncScene && level_ >= 0 && world_.activeScene().buildIndex != level_ && !world_.sceneLoadPending())
  {
    pendingLevel_ = level_;
    loadOp_ = world_.LoadSceneAsync(level_);
  }
}

}  // namespace net
