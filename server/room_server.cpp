/*
 * Takes connections and packets in, runs each decoded message through the rate limit and its
 * handler, and gathers the output per client until Flush hands it to the sink. Append fills the
 * packet buffers and lists the client in pending. Kick only marks a client and queues its id, so
 * the record stays valid while a packet is being handled; TakeDisconnects removes it later. Flush
 * must run before TakeDisconnects if the kicked client is to get its last message. Calls that take
 * a time store it in now, which the token buckets, offences and timers go by.
 */
#include "server/room_server.h"

#include <cmath>

#include "server/names.h"
#include "server/room_server_impl.h"

namespace server {

namespace {
constexpr std::size_t kReliablePacketBytes = 60 * 1024;
// Streams go unreliable: a packet should fit one datagram so one lost fragment loses little.
constexpr std::size_t kUnreliablePacketBytes = 1100;
// A packet buffer bigger than this (a joiner's replay) is not kept for the next tick.
constexpr std::size_t kKeptPacketCapacity = 16 * 1024;
}  // namespace

RoomServer::RoomServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
RoomServer::~RoomServer() = default;

bool RoomServer::OnConnect(ClientId id, double now, const std::string& address) {
  Impl& s = *impl_;
  s.now = now;
  // An empty address or a limit of 0 or less turns the check off. A refused connection leaves no
  // client record, so an OnDisconnect for it would find nothing.
  if (!address.empty() && s.opt.maxConnectionsPerAddress > 0 &&
      s.connectionsByAddress[address] >= s.opt.maxConnectionsPerAddress) {
    ++s.stats.limited;
    s.refusals.Count(kRefusedPerAddress, address, now);
    return false;
  }
  Client& c = s.clients[id];
  c = Client{};
  c.id = id;
  c.address = address;
  if (!address.empty()) ++s.connectionsByAddress[address];
  c.tokens = s.opt.rateBurst;
  c.chatTokens = s.opt.chatBurst;
  c.tokensAt = c.offencesAt = c.chatTokensAt = now;
  s.timers.push(Timer{now + s.opt.helloTimeout, Timer::Hello, id, 0, 0});
  return true;
}

void RoomServer::OnPacket(ClientId id, const std::uint8_t* data, std::size_t size, double now) {
  Impl& s = *impl_;
  s.now = now;
  auto it = s.clients.find(id);
  if (it == s.clients.end() || it->second.dropped) return;
  Client& c = it->second;
  ++s.stats.packets;
  proto::DecodeResult& res = s.decoder.Decode(data, size);
  for (int i = 0; i < res.malformed && !c.dropped; ++i) {
    ++s.stats.malformed;
    s.Offence(c, proto::KickReason::Malformed, res.oversized ? "oversized packet" : "malformed message");
  }
  for (proto::Message& m : res.messages) {
    // A handler may have kicked the client, and the rest of its packet is then ignored. The rate
    // counts messages, not packets.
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
  // A player who lost its link keeps its seat for the room's time-to-live; one the server
  // kicked does not, or a few kicks of one attacker would fill a room.
  if (it->second.room) s.OnLeave(it->second, !it->second.kicked);
  s.SetInLobby(it->second, false);
  for (const std::string& ch : it->second.channels) s.Unsubscribe(id, ch);
  // Flush follows the pointers in pending, and OnLeave may just have queued a LeftRoom, so the
  // entry must go before the client is erased.
  if (it->second.pending) std::erase(s.pending, &it->second);
  if (!it->second.address.empty())
    if (auto a = s.connectionsByAddress.find(it->second.address); a != s.connectionsByAddress.end() && --a->second == 0)
      s.connectionsByAddress.erase(a);
  s.clients.erase(it);
}

void RoomServer::Tick(double now) {
  Impl& s = *impl_;
  s.now = now;
  s.refusals.Flush(now);
  if (s.directory) s.DirectoryTick();
  while (!s.timers.empty() && s.timers.top().at <= now) {
    Timer t = s.timers.top();
    s.timers.pop();
    s.RunTimer(t);
  }
}

// Timers are not cancelled. Each kind looks its client or room up by id and checks that its reason
// still holds, because either may have gone or moved on since the timer was set.
void RoomServer::Impl::RunTimer(const Timer& t) {
  if (t.kind == Timer::Hello) {
    auto it = clients.find(t.client);
    if (it != clients.end() && !it->second.greeted && !it->second.dropped) {
      ++stats.limited;
      Kick(it->second, proto::KickReason::Limit, "no hello within " + std::to_string(opt.helloTimeout) + " s");
    }
    return;
  }
  if (t.kind == Timer::AwaitRoom) return AwaitingTimedOut(t);
  if (t.kind == Timer::LobbyList) {
    auto it = clients.find(t.client);
    if (it != clients.end() && it->second.lobbyListDue && it->second.inLobby && !it->second.dropped)
      SendLobbyList(it->second);
    return;
  }
  // Looked up by id, not by name, so a new room with the same name is not mistaken for the one the
  // timer was set for.
  auto r = roomsById.find(t.room);
  if (r == roomsById.end()) return;
  Player* p = r->second->ByActor(t.actor);
  // A player who came back, or left again later, has a newer timer.
  if (!p || p->active || p->expires != t.at) return;
  RemovePlayer(*r->second, t.actor, true);
  CloseIfEmpty(*r->second);
}

void RoomServer::Flush(const PacketSink& sink) {
  // Only the clients that were sent something: thousands of quiet ones cost nothing a tick.
  for (Client* cp : impl_->pending) {
    Client& c = *cp;
    c.pending = false;
    for (int ch = 0; ch < 2; ++ch) {
      auto& packets = c.out[ch];
      for (std::size_t i = 0; i < c.outUsed[ch]; ++i) {
        if (packets[i].size() > 1) sink(c.id, static_cast<proto::Channel>(ch), std::move(packets[i]));
        // A moved-from vector's content is unspecified, so it is cleared before reuse. Clearing
        // keeps the capacity; the swap with an empty vector is what gives a big buffer back.
        packets[i].clear();
        if (packets[i].capacity() > kKeptPacketCapacity) std::vector<std::uint8_t>().swap(packets[i]);
      }
      if (packets.size() > 1) packets.resize(1);
      c.outUsed[ch] = 0;
    }
  }
  impl_->pending.clear();
}

std::vector<ClientId> RoomServer::TakeDisconnects() {
  std::vector<ClientId> out;
  // The list is taken over whole, so ids queued during the removals wait for the next call. A
  // later OnDisconnect for a returned id finds nothing and returns.
  out.swap(impl_->disconnects);
  for (ClientId id : out) OnDisconnect(id, impl_->now);
  return out;
}

const ServerStats& RoomServer::stats() const { return impl_->stats; }
RefusalLog& RoomServer::refusals() { return impl_->refusals; }
bool RoomServer::full() const { return impl_->full; }
// Logs only a change, so repeating the same value is harmless. The flag makes OnCreate refuse;
// OnJoin does not look at it and still lets players into rooms held here.
void RoomServer::SetFull(bool full) {
  if (full == impl_->full) return;
  impl_->full = full;
  impl_->Log(full ? "servers are full: new rooms refused until the load falls" : "new rooms taken again");
}
std::size_t RoomServer::ConnectionsFrom(const std::string& address) const {
  auto it = impl_->connectionsByAddress.find(address);
  return it == impl_->connectionsByAddress.end() ? 0 : it->second;
}

bool RoomServer::Greeted(ClientId id) const {
  auto it = impl_->clients.find(id);
  return it != impl_->clients.end() && it->second.greeted;
}
std::size_t RoomServer::roomCount() const { return impl_->rooms.size(); }
std::size_t RoomServer::clientCount() const { return impl_->clients.size(); }
std::vector<std::string> RoomServer::RoomNames() const {
  std::vector<std::string> out;
  for (auto& [k, r] : impl_->rooms) out.push_back(r.name);
  return out;
}

// Output.

const std::vector<std::uint8_t>& RoomServer::Impl::Encoded(const proto::Message& m) {
  // One buffer serves all messages: the returned reference holds its bytes only until the next
  // Encoded call, and Send, SendTo and Refuse each make one. Code that needs the bytes longer has
  // to copy them.
  scratch.clear();
  proto::Encode(m, scratch);
  return scratch;
}

void RoomServer::Impl::Append(Client& c, proto::Channel ch, const std::uint8_t* bytes, std::size_t size) {
  if (c.dropped) return;
  if (!c.pending) {
    c.pending = true;
    pending.push_back(&c);
  }
  int k = static_cast<int>(ch);
  auto& packets = c.out[k];
  std::size_t cap = ch == proto::Channel::Reliable ? kReliablePacketBytes : kUnreliablePacketBytes;
  std::size_t& used = c.outUsed[k];
  // With 61000 bytes in a reliable packet, a message of 500 would pass the cap of 61440 and opens
  // a new one. A message larger than the cap still goes, in a packet of its own.
  if (used == 0 || packets[used - 1].size() + size > cap) {
    if (used == packets.size()) packets.emplace_back();
    proto::BeginPacket(packets[used++]);
  }
  packets[used - 1].insert(packets[used - 1].end(), bytes, bytes + size);
  ++stats.relayed;
}

void RoomServer::Impl::Send(Client& c, const proto::Message& m) { Append(c, proto::ChannelOf(m), Encoded(m)); }

// Takes bytes already encoded, so a message is encoded once for the whole room. An exceptActor of
// 0 leaves no one out, as no player has that number; inactive seats are skipped.
void RoomServer::Impl::SendBytesTo(Room& r, proto::Channel ch, const std::vector<std::uint8_t>& bytes,
                                   std::int32_t exceptActor) {
  for (auto& [actor, p] : r.players)
    if (actor != exceptActor && p.active && p.conn) Append(*p.conn, ch, bytes);
}

void RoomServer::Impl::SendTo(Room& r, const proto::Message& m, std::int32_t exceptActor) {
  SendBytesTo(r, proto::ChannelOf(m), Encoded(m), exceptActor);
}

void RoomServer::Impl::Refuse(Client& c, std::int32_t op, std::int32_t code, const std::string& text) {
  if (code == proto::kLimitReached || code == proto::kRateLimited) ++stats.limited;
  Send(c, proto::OpFailed{op, code, text});
}

// Discipline.

bool RoomServer::Impl::TakeToken(Client& c) {
  // Refills by the time passed, up to the burst. At 10 a second, 0.4 tokens become 0.9 after 0.05
  // s, which is still refused, but the 0.9 is kept and counts towards the next try.
  c.tokens = std::min(opt.rateBurst, c.tokens + (now - c.tokensAt) * opt.ratePerSecond);
  c.tokensAt = now;
  if (c.tokens < 1) return false;
  c.tokens -= 1;
  return true;
}

void RoomServer::Impl::Offence(Client& c, proto::KickReason why, const std::string& what, double weight) {
  // Old offences fade: with a half-life of 60 s, a score of 4 is 2 a minute later, and an offence
  // of weight 1 makes it 3. A half-life of 0 or less turns fading off.
  if (opt.offenceHalfLife > 0) c.offences *= std::exp2(-(now - c.offencesAt) / opt.offenceHalfLife);
  c.offencesAt = now;
  c.offences += weight;
  // Light offences come in floods: logging each would flood the log instead.
  if (weight >= 1) Log("client " + std::to_string(c.id) + ": " + what);
  if (c.offences >= opt.maxOffences) Kick(c, why, "too many bad messages (last: " + what + ")");
}

void RoomServer::Impl::Kick(Client& c, proto::KickReason why, const std::string& text) {
  if (c.dropped) return;
  // Must come before dropped is set, as Append ignores dropped clients.
  Send(c, proto::Kick{why, text});
  // A storm of connections that never greet would otherwise write a line each.
  if (c.greeted) Log("client " + std::to_string(c.id) + " disconnected: " + text);
  else refusals.Count(kDroppedBeforeHello, c.address, now, text);
  ++stats.kicked;
  // dropped stops further input and output; kicked makes OnDisconnect give the seat up at once.
  // The early return above keeps a second kick from queueing the id again.
  c.dropped = c.kicked = true;
  disconnects.push_back(c.id);
}

// Requests.

void RoomServer::Impl::Handle(Client& c, proto::Message& m) {
  // Past this point handlers can count on the region, build and rules that OnHello sets.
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
      // OnLeave would answer LeftRoom even without a room, hence the check here.
      if (c.room) OnLeave(c, x.inactive);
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

std::shared_ptr<const CallRules> RoomServer::Impl::RulesFor(const proto::Hello& m) {
  // One copy per distinct list: a thousand rooms of one build hold one set of names.
  std::string key;
  for (auto& n : m.ownerCalls) key += n + '\n';
  // The separator keeps the lists apart: owner call "a" with host call "b" must not share a key
  // with owner calls "a" and "b".
  key += '\0';
  for (auto& n : m.hostCalls) key += n + '\n';
  auto& slot = rulesByList[key];
  if (auto shared = slot.lock()) return shared;
  auto rules = std::make_shared<CallRules>();
  for (auto& n : m.ownerCalls) rules->only[n] |= CallRules::Owner;
  for (auto& n : m.hostCalls) rules->only[n] |= CallRules::Host;
  // The map keeps only a weak reference; clients and rooms own the rules. The sweep below runs at
  // 128, 256 and so on, since n & (n - 1) is 0 only for powers of two, and it spares this entry
  // because rules still holds it.
  slot = rules;
  // Lists no one holds any more go (amortised: a sweep whenever the map doubles).
  if (rulesByList.size() > 64 && (rulesByList.size() & (rulesByList.size() - 1)) == 0)
    std::erase_if(rulesByList, [](auto& kv) { return kv.second.expired(); });
  return rules;
}

// The checks all come before greeted is set, so a failed hello leaves none of its data in the
// client.
void RoomServer::Impl::OnHello(Client& c, const proto::Hello& m) {
  if (c.greeted) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "second hello");
    return;
  }
  if (m.version != proto::kProtocolVersion) {
    Kick(c, proto::KickReason::Version, "protocol version " + std::to_string(m.version) + " is not " +
                                             std::to_string(proto::kProtocolVersion));
    return;
  }
  if (std::string why = NameProblem(m.region, opt.maxNameBytes); !why.empty())
    return Kick(c, proto::KickReason::Protocol, "region name " + why);
  bool regionOk = opt.regions.empty();
  for (auto& r : opt.regions) regionOk |= r == m.region;
  if (!regionOk) return Kick(c, proto::KickReason::Protocol, "region \"" + m.region + "\" is not served here");
  // Rooms only mix equal builds; a hello without one would slip past that check.
  if (m.build.empty()) return Kick(c, proto::KickReason::Protocol, "hello without a build");
  if (std::string why = NameProblem(m.build, opt.maxNameBytes); !why.empty())
    return Kick(c, proto::KickReason::Protocol, "build name " + why);
  std::size_t names = m.ownerCalls.size() + m.hostCalls.size(), bytes = 0;
  for (auto* list : {&m.ownerCalls, &m.hostCalls})
    for (auto& n : *list) bytes += n.size();
  if (names > opt.maxCallNames || bytes > opt.maxCallNameBytes) {
    ++stats.limited;
    return Kick(c, proto::KickReason::Limit,
                "hello names " + std::to_string(names) + " calls in " + std::to_string(bytes) + " bytes (at most " +
                    std::to_string(opt.maxCallNames) + " in " + std::to_string(opt.maxCallNameBytes) + ")");
  }
  c.greeted = true;
  c.region = m.region;
  // A missing user id is replaced by one made from the connection, such as "client-7"; a long one
  // is cut.
  c.userId = m.userId.empty() ? "client-" + std::to_string(c.id) : m.userId.substr(0, opt.maxNameBytes);
  c.nickName = CleanNickName(m.nickName, opt.maxNickBytes);
  c.build = m.build;
  // OnCreate copies these to the room, so the creator's rules bind everyone in it.
  c.rules = RulesFor(m);
  Send(c, proto::Welcome{now});
}

}  // namespace server
