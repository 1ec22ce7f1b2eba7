#include "server/room_server.h"

#include <cmath>

#include "server/room_server_impl.h"

namespace server {

namespace {
constexpr std::size_t kReliablePacketBytes = 60 * 1024;
// Streams go unreliable: a packet should fit one datagram so one lost fragment loses little.
constexpr std::size_t kUnreliablePacketBytes = 1100;
}  // namespace

RoomServer::RoomServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
RoomServer::~RoomServer() = default;

void RoomServer::OnConnect(ClientId id, double now) {
  impl_->now = now;
  Client& c = impl_->clients[id];
  c = Client{};
  c.id = id;
  c.tokens = impl_->opt.rateBurst;
  c.tokensAt = c.offencesAt = now;
}

void RoomServer::OnPacket(ClientId id, const std::uint8_t* data, std::size_t size, double now) {
  Impl& s = *impl_;
  s.now = now;
  auto it = s.clients.find(id);
  if (it == s.clients.end() || it->second.dropped) return;
  Client& c = it->second;
  ++s.stats.packets;
  proto::DecodeResult res = proto::DecodePacket(data, size, s.opt.limits);
  for (int i = 0; i < res.malformed && !c.dropped; ++i) {
    ++s.stats.malformed;
    s.Offence(c, proto::KickReason::Malformed, res.oversized ? "oversized packet" : "malformed message");
  }
  for (proto::Message& m : res.messages) {
    if (c.dropped) break;
    ++s.stats.messages;
    if (!s.TakeToken(c)) {
      ++s.stats.flooded;
      s.Offence(c, proto::KickReason::Flooding, "over the message rate");
      continue;
    }
    s.Handle(c, m);
  }
}

void RoomServer::OnDisconnect(ClientId id, double now) {
  Impl& s = *impl_;
  s.now = now;
  auto it = s.clients.find(id);
  if (it == s.clients.end()) return;
  if (!it->second.room.empty()) s.OnLeave(it->second, true);
  s.clients.erase(it);
}

void RoomServer::Tick(double now) {
  Impl& s = *impl_;
  s.now = now;
  std::vector<std::pair<std::string, std::int32_t>> expired;
  for (auto& [key, r] : s.rooms)
    for (auto& [actor, p] : r.players)
      if (!p.active && p.expires >= 0 && p.expires <= now) expired.emplace_back(key, actor);
  for (auto& [key, actor] : expired) {
    auto it = s.rooms.find(key);
    if (it == s.rooms.end()) continue;
    s.RemovePlayer(it->second, actor, true);
    s.CloseIfEmpty(key);
  }
}

void RoomServer::Flush(const PacketSink& sink) {
  for (auto& [id, c] : impl_->clients)
    for (int ch = 0; ch < 2; ++ch) {
      for (auto& p : c.out[ch])
        if (p.size() > 1) sink(id, static_cast<proto::Channel>(ch), std::move(p));
      c.out[ch].clear();
    }
}

std::vector<ClientId> RoomServer::TakeDisconnects() {
  std::vector<ClientId> out;
  out.swap(impl_->disconnects);
  for (ClientId id : out) OnDisconnect(id, impl_->now);
  return out;
}

const ServerStats& RoomServer::stats() const { return impl_->stats; }
std::size_t RoomServer::roomCount() const { return impl_->rooms.size(); }
std::size_t RoomServer::clientCount() const { return impl_->clients.size(); }
std::vector<std::string> RoomServer::RoomNames() const {
  std::vector<std::string> out;
  for (auto& [k, r] : impl_->rooms) out.push_back(r.name);
  return out;
}

// Output.

std::vector<std::uint8_t> RoomServer::Impl::Bytes(const proto::Message& m) {
  std::vector<std::uint8_t> b;
  proto::Encode(m, b);
  return b;
}

void RoomServer::Impl::Append(Client& c, proto::Channel ch, const std::vector<std::uint8_t>& encoded) {
  if (c.dropped) return;
  auto& packets = c.out[static_cast<int>(ch)];
  std::size_t cap = ch == proto::Channel::Reliable ? kReliablePacketBytes : kUnreliablePacketBytes;
  if (packets.empty() || packets.back().size() + encoded.size() > cap) {
    packets.emplace_back();
    proto::BeginPacket(packets.back());
  }
  packets.back().insert(packets.back().end(), encoded.begin(), encoded.end());
  ++stats.relayed;
}

void RoomServer::Impl::Send(Client& c, const proto::Message& m) { Append(c, proto::ChannelOf(m), Bytes(m)); }

void RoomServer::Impl::SendBytesTo(Room& r, proto::Channel ch, const std::vector<std::uint8_t>& bytes,
                                   std::int32_t exceptActor) {
  for (auto& [actor, p] : r.players) {
    if (actor == exceptActor || !p.active) continue;
    auto it = clients.find(p.client);
    if (it != clients.end()) Append(it->second, ch, bytes);
  }
}

void RoomServer::Impl::SendTo(Room& r, const proto::Message& m, std::int32_t exceptActor) {
  SendBytesTo(r, proto::ChannelOf(m), Bytes(m), exceptActor);
}

// Discipline.

bool RoomServer::Impl::TakeToken(Client& c) {
  c.tokens = std::min(opt.rateBurst, c.tokens + (now - c.tokensAt) * opt.ratePerSecond);
  c.tokensAt = now;
  if (c.tokens < 1) return false;
  c.tokens -= 1;
  return true;
}

void RoomServer::Impl::Offence(Client& c, proto::KickReason why, const std::string& what) {
  if (opt.offenceHalfLife > 0) c.offences *= std::exp2(-(now - c.offencesAt) / opt.offenceHalfLife);
  c.offencesAt = now;
  c.offences += 1;
  Log("client " + std::to_string(c.id) + ": " + what);
  if (c.offences >= opt.maxOffences) Kick(c, why, "too many bad messages (last: " + what + ")");
}

void RoomServer::Impl::Kick(Client& c, proto::KickReason why, const std::string& text) {
  if (c.dropped) return;
  Send(c, proto::Kick{why, text});
  Log("client " + std::to_string(c.id) + " disconnected: " + text);
  ++stats.kicked;
  c.dropped = true;
  disconnects.push_back(c.id);
}

// Requests.

void RoomServer::Impl::Handle(Client& c, proto::Message& m) {
  if (!c.greeted && !std::holds_alternative<proto::Hello>(m)) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "message before hello");
    return;
  }
  std::visit([&](auto& x) {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, proto::Hello>) OnHello(c, x);
    else if constexpr (std::is_same_v<T, proto::JoinLobby>) OnJoinLobby(c);
    else if constexpr (std::is_same_v<T, proto::CreateRoom>) OnCreate(c, x);
    else if constexpr (std::is_same_v<T, proto::JoinRoom>) OnJoin(c, x);
    else if constexpr (std::is_same_v<T, proto::JoinRandom>) OnJoinRandom(c);
    else if constexpr (std::is_same_v<T, proto::LeaveRoom>) {
      if (!c.room.empty()) OnLeave(c, x.inactive);
    } else if constexpr (std::is_same_v<T, proto::SetNickName>) OnSetNick(c, x);
    else if constexpr (std::is_same_v<T, proto::SetHost>) OnSetHost(c, x);
    else if constexpr (std::is_same_v<T, proto::LoadLevel>) OnLoadLevel(c, x);
    else if constexpr (std::is_same_v<T, proto::Ping>) Send(c, proto::Pong{x.clientTime, now});
    else if constexpr (std::is_same_v<T, proto::Instantiate>) OnInstantiate(c, x);
    else if constexpr (std::is_same_v<T, proto::Destroy>) OnDestroy(c, x);
    else if constexpr (std::is_same_v<T, proto::Rpc>) OnRpc(c, x);
    else if constexpr (std::is_same_v<T, proto::Stream>) OnStream(c, x);
    else if constexpr (std::is_same_v<T, proto::ChatSubscribe> || std::is_same_v<T, proto::ChatUnsubscribe> ||
                       std::is_same_v<T, proto::ChatPublish>) OnChat(c, m);
    else {
      ++stats.refused;
      Offence(c, proto::KickReason::Protocol, "server-only message from a client");
    }
  }, m);
}

void RoomServer::Impl::OnHello(Client& c, const proto::Hello& m) {
  if (c.greeted) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "second hello");
    return;
  }
  if (m.version != proto::kProtocolVersion) {
    Kick(c, proto::KickReason::Protocol, "protocol version " + std::to_string(m.version) + " is not " +
                                             std::to_string(proto::kProtocolVersion));
    return;
  }
  bool regionOk = opt.regions.empty();
  for (auto& r : opt.regions) regionOk |= r == m.region;
  if (!regionOk) {
    Kick(c, proto::KickReason::Protocol, "region \"" + m.region + "\" is not served here");
    return;
  }
  c.greeted = true;
  c.region = m.region;
  c.userId = m.userId.empty() ? "client-" + std::to_string(c.id) : m.userId;
  c.nickName = m.nickName;
  c.build = m.build;
  c.ownerCalls.insert(m.ownerCalls.begin(), m.ownerCalls.end());
  c.hostCalls.insert(m.hostCalls.begin(), m.hostCalls.end());
  Send(c, proto::Welcome{now});
}

void RoomServer::Impl::OnInstantiate(Client& c, proto::Instantiate& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  std::int32_t lo = c.actor * proto::kViewsPerActor, hi = lo + proto::kViewsPerActor - 1;
  if (m.viewCount < 1 || m.firstViewId <= lo || m.firstViewId > hi || m.viewCount > hi - m.firstViewId + 1) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "instantiation outside the sender's view ids");
    return;
  }
  for (auto& e : r->cache)
    if (e.kind == CacheEntry::Instantiation && e.firstView <= m.firstViewId + m.viewCount - 1 &&
        m.firstViewId <= e.firstView + e.viewCount - 1) {
      ++stats.refused;
      Offence(c, proto::KickReason::Protocol, "instantiation over view ids in use");
      return;
    }
  if (!KnownTemplate(m.templateName)) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "unknown template \"" + m.templateName + "\"");
    return;
  }
  m.sender = c.actor;
  CacheEntry e{CacheEntry::Instantiation, c.actor, m.firstViewId, m.viewCount, Bytes(m)};
  SendBytesTo(*r, proto::Channel::Reliable, e.bytes, c.actor);
  r->cache.push_back(std::move(e));
}

void RoomServer::Impl::OnDestroy(Client& c, proto::Destroy& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  m.sender = c.actor;
  if (m.viewId > 0 && m.viewId < proto::kViewsPerActor) {
    // A scene view: only the room's host may remove it, and joiners must not see it either.
    if (c.actor != r->host) {
      ++stats.refused;
      Offence(c, proto::KickReason::Protocol, "destroy of a scene view by a client that is not the host");
      return;
    }
    CacheEntry e{CacheEntry::SceneDestroy, 0, m.viewId, 1, Bytes(m)};
    SendBytesTo(*r, proto::Channel::Reliable, e.bytes, c.actor);
    r->cache.push_back(std::move(e));
    return;
  }
  CacheEntry* rec = r->RecordOf(m.viewId);
  if (!rec) return;  // already gone: two destroys crossed
  if (rec->owner != c.actor && c.actor != r->host) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "destroy of another player's view");
    return;
  }
  std::int32_t first = rec->firstView, last = rec->firstView + rec->viewCount - 1;
  m.viewId = first;
  std::erase_if(r->cache, [&](const CacheEntry& e) {
    return (e.kind == CacheEntry::Instantiation && e.firstView == first) ||
           (e.kind == CacheEntry::BufferedCall && e.firstView >= first && e.firstView <= last);
  });
  SendTo(*r, m, c.actor);
}

void RoomServer::Impl::OnRpc(Client& c, proto::Rpc& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  if (m.method.empty() || m.viewId <= 0) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "call without a view or method");
    return;
  }
  CacheEntry* rec = m.viewId >= proto::kViewsPerActor ? r->RecordOf(m.viewId) : nullptr;
  if (m.viewId >= proto::kViewsPerActor && !rec) return;  // the view is gone
  std::int32_t owner = rec ? rec->owner : r->host;
  if ((r->hostCalls.count(m.method) && c.actor != r->host) || (r->ownerCalls.count(m.method) && c.actor != owner)) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "call \"" + m.method + "\" the sender may not make");
    return;
  }
  m.sender = c.actor;
  std::vector<std::uint8_t> bytes = Bytes(m);
  switch (m.target) {
    case proto::RpcTarget::Host:
      if (c.actor != r->host)
        if (Player* h = r->ByActor(r->host); h && h->active)
          if (auto it = clients.find(h->client); it != clients.end()) Append(it->second, proto::Channel::Reliable, bytes);
      return;
    case proto::RpcTarget::AllBuffered:
    case proto::RpcTarget::OthersBuffered:
      r->cache.push_back(CacheEntry{CacheEntry::BufferedCall, c.actor, m.viewId, 1, bytes});
      [[fallthrough]];
    default:
      SendBytesTo(*r, proto::Channel::Reliable, bytes, c.actor);
  }
}

void RoomServer::Impl::OnStream(Client& c, proto::Stream& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  std::int32_t owner;
  if (m.viewId > 0 && m.viewId < proto::kViewsPerActor) {
    owner = r->host;
  } else if (CacheEntry* rec = r->RecordOf(m.viewId)) {
    owner = rec->owner;
  } else {
    return;  // destroyed a moment ago
  }
  if (owner != c.actor) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "state stream for a view the sender does not own");
    return;
  }
  m.sender = c.actor;
  SendTo(*r, m, c.actor);
}

void RoomServer::Impl::OnChat(Client& c, proto::Message& m) {
  if (auto* s = std::get_if<proto::ChatSubscribe>(&m)) {
    if (s->channel.empty() || c.channels.size() >= 32) {
      ++stats.refused;
      return;
    }
    c.channels.insert(s->channel);
    auto& h = chatHistory[s->channel];
    std::size_t n = std::min<std::size_t>(h.size(), static_cast<std::size_t>(std::max(0, s->history)));
    for (std::size_t i = h.size() - n; i < h.size(); ++i) Send(c, h[i]);
  } else if (auto* u = std::get_if<proto::ChatUnsubscribe>(&m)) {
    c.channels.erase(u->channel);
  } else if (auto* p = std::get_if<proto::ChatPublish>(&m)) {
    if (p->channel.empty() || (!chatHistory.count(p->channel) && chatHistory.size() >= 1024)) {
      ++stats.refused;
      return;
    }
    proto::ChatMessage msg{p->channel, c.nickName, p->text};
    auto& h = chatHistory[p->channel];
    h.push_back(msg);
    while (h.size() > opt.chatHistory) h.pop_front();
    std::vector<std::uint8_t> bytes = Bytes(msg);
    for (auto& [id, other] : clients)
      if (other.channels.count(p->channel)) Append(other, proto::Channel::Reliable, bytes);
  }
}

}  // namespace server
