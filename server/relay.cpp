// Objects, remote calls and state streams: checked against the sender's rights, relayed to
// the room, and cached for joiners where they must be replayed.
#include <algorithm>

#include "server/room_server_impl.h"

namespace server {

namespace {
// Ids come in blocks of kViewsPerActor, one block per actor. No player is numbered 0, so the ids
// below actor 1's block belong to nobody and serve as scene views. If a block held 1000 ids, actor
// 3 would start at 3000.
std::int64_t FirstViewOf(std::int32_t actor) { return std::int64_t{actor} * proto::kViewsPerActor; }
}  // namespace

// All checks come before anything is sent or cached, so a refused instantiation leaves the room as
// it was.
void RoomServer::Impl::OnInstantiate(Client& c, proto::Instantiate& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  // 64-bit arithmetic: no actor number or count can wrap a range into another's.
  std::int64_t lo = FirstViewOf(c.actor), hi = lo + proto::kViewsPerActor - 1;
  std::int64_t first = m.firstViewId, last = first + std::int64_t{m.viewCount} - 1;
  // The block's first id is refused too: if a block held 1000 ids, actor 2 could use 2001 to 2999.
  // Asking for 3 views from 2998 ends at 3000, in actor 3's block, and fails on the upper bound.
  if (m.viewCount < 1 || first <= lo || last > hi) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "instantiation outside the sender's view ids");
    return;
  }
  if (r->cache.Overlaps(m.firstViewId, m.viewCount)) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "instantiation over view ids in use");
    return;
  }
  if (m.roomObject && c.actor != r->host) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "an object for the room from a client that is not the host");
    return;
  }
  if (!KnownTemplate(m.templateName)) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "unknown template \"" + m.templateName + "\"");
    return;
  }
  // Overwritten before encoding, so players and joiners see the actor number the server knows,
  // whatever the client wrote.
  m.sender = c.actor;
  const auto& bytes = Encoded(m);
  // An object that cannot be cached is not relayed either, or the present players would have one
  // that joiners never get.
  if (bytes.size() > opt.maxRelayedBytes || !r->cache.Fits(bytes.size())) {
    ++stats.refused;
    return Refuse(c, proto::OpOf<proto::Instantiate>(), proto::kLimitReached,
                  "the room holds as many objects as it may (" + std::to_string(r->cache.size()) + " entries, " +
                      std::to_string(r->cache.bytes()) + " bytes)");
  }
  SendBytesTo(*r, proto::Channel::Reliable, bytes, c.actor);
  // The room's own objects have no owner among the players: the host of the moment speaks for
  // them, and they stay when their maker leaves.
  r->cache.AddObject(m.roomObject ? 0 : c.actor, m.firstViewId, m.viewCount, bytes);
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
    const auto& bytes = Encoded(m);
    SendBytesTo(*r, proto::Channel::Reliable, bytes, c.actor);
    if (r->cache.Fits(bytes.size())) r->cache.AddSceneDestroy(m.viewId, bytes);
    else Refuse(c, proto::OpOf<proto::Destroy>(), proto::kLimitReached, "the room's cache is full: joiners will still see the view");
    return;
  }
  const RoomCache::Object* rec = r->cache.ObjectOf(m.viewId);
  if (!rec) return;  // already gone: two destroys crossed
  // Room objects have owner 0, which matches no player, so only the host gets past this check for
  // them.
  if (rec->owner != c.actor && c.actor != r->host) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "destroy of another player's view");
    return;
  }
  // The message may name any view of the object; the others are told its first one, as
  // RemovePlayer does. It is read before RemoveObject, after which rec must not be used.
  m.viewId = rec->first;
  r->cache.RemoveObject(rec->first);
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
  const RoomCache::Object* rec = m.viewId >= proto::kViewsPerActor ? r->cache.ObjectOf(m.viewId) : nullptr;
  if (m.viewId >= proto::kViewsPerActor && !rec) {
    // Gone a moment ago is honest; a stream of calls on views that never were is not.
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "call on a view that does not exist", opt.unknownViewOffence);
    return;
  }
  // The host answers for scene views and room objects, so a hand-over changes at once who counts
  // as their owner.
  std::int32_t owner = rec && rec->owner != 0 ? rec->owner : r->host;
  const CallRules* rules = r->rules.get();
  if (rules && !rules->only.empty() && (c.actor != r->host || c.actor != owner)) {
    auto it = rules->only.find(m.method);
    std::uint8_t only = it == rules->only.end() ? 0 : it->second;
    // A method with both bits needs a sender who is host and owner at once. On actor 2's view in a
    // room hosted by actor 1, actor 2 fails the first half and actor 1 the second.
    if (((only & CallRules::Host) && c.actor != r->host) || ((only & CallRules::Owner) && c.actor != owner)) {
      ++stats.refused;
      Offence(c, proto::KickReason::Protocol, "call \"" + m.method + "\" the sender may not make");
      return;
    }
  }
  if (!RoomChatAllowed(c, m)) return;
  m.sender = c.actor;
  const auto& bytes = Encoded(m);
  if (bytes.size() > opt.maxRelayedBytes) {
    ++stats.refused;
    return Refuse(c, proto::OpOf<proto::Rpc>(), proto::kLimitReached,
                  "call \"" + m.method + "\" is " + std::to_string(bytes.size()) + " bytes (at most " +
                      std::to_string(opt.maxRelayedBytes) + ")");
  }
  // The sender is left out in each branch, even for AllBuffered. A call to the host is dropped
  // when the sender is the host or the host is away.
  switch (m.target) {
    case proto::RpcTarget::Host:
      if (c.actor != r->host)
        if (Player* h = r->ByActor(r->host); h && h->active && h->conn) Append(*h->conn, proto::Channel::Reliable, bytes);
      return;
    case proto::RpcTarget::AllBuffered:
    case proto::RpcTarget::OthersBuffered:
      // The cache is asked before the relay, so a buffered call reaches both present players and
      // joiners, or no one.
      if (!r->cache.Fits(bytes.size())) {
        ++stats.refused;
        return Refuse(c, proto::OpOf<proto::Rpc>(), proto::kLimitReached,
                      "buffered call \"" + m.method + "\" refused: the room's cache is full (" +
                          std::to_string(r->cache.size()) + " entries, " + std::to_string(r->cache.bytes()) + " bytes)");
      }
      r->cache.AddCall(m.viewId, bytes);
      [[fallthrough]];
    default:
      SendBytesTo(*r, proto::Channel::Reliable, bytes, c.actor);
  }
}

// Only calls named in the options count as chat; others pass untouched. A line refused for its
// length returns before the token bucket and costs nothing.
bool RoomServer::Impl::RoomChatAllowed(Client& c, const proto::Rpc& m) {
  if (std::find(opt.roomChatCalls.begin(), opt.roomChatCalls.end(), m.method) == opt.roomChatCalls.end()) return true;
  std::size_t limit = opt.maxChatTextBytes + opt.maxNickBytes + 2;  // "nickname: " and the line
  for (const engine::Value& v : m.args)
    if (auto* s = std::get_if<std::string>(&v); s && s->size() > limit) {
      ChatRefused(c, proto::OpOf<proto::Rpc>(), proto::kInvalidArgument,
                  "chat line longer than " + std::to_string(limit) + " bytes");
      return false;
    }
  // A negative count marks a bucket not used yet, which starts full; spending needs at least 1, so
  // a used one stays at 0 or above. With a burst of 3 and a rate of 0.5, three lines at once leave
  // 0, and the next passes 2 seconds later.
  if (c.roomChatTokens < 0) c.roomChatTokens = opt.roomChatBurst;
  else c.roomChatTokens = std::min(opt.roomChatBurst, c.roomChatTokens + (now - c.roomChatTokensAt) * opt.roomChatRatePerSecond);
  c.roomChatTokensAt = now;
  if (c.roomChatTokens < 1) {
    const std::string* line = m.args.empty() ? nullptr : std::get_if<std::string>(&m.args.front());
    ChatRefused(c, proto::OpOf<proto::Rpc>(), proto::kRateLimited,
                std::string("chatting too fast") + (line ? proto::kRefusedLineMark + *line : std::string()));
    return false;
  }
  c.roomChatTokens -= 1;
  return true;
}

// Streams are relayed but not cached, so a joiner first learns a view's streamed state from the
// next one its owner sends.
void RoomServer::Impl::OnStream(Client& c, proto::Stream& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  std::int32_t owner;
  if (m.viewId > 0 && m.viewId < proto::kViewsPerActor) {
    owner = r->host;
  } else if (const RoomCache::Object* rec = r->cache.ObjectOf(m.viewId)) {
    owner = rec->owner != 0 ? rec->owner : r->host;
  } else {
    return;  // destroyed a moment ago
  }
  if (owner != c.actor) {
    ++stats.refused;
    Offence(c, proto::KickReason::Protocol, "state stream for a view the sender does not own");
    return;
  }
  m.sender = c.actor;
  const auto& bytes = Encoded(m);
  if (bytes.size() > opt.maxRelayedBytes) {
    ++stats.refused;
    return;
  }
  SendBytesTo(*r, proto::Channel::Unreliable, bytes, c.actor);
}

}  // namespace server
