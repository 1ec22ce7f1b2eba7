// Lobby, rooms and players: creating, joining, leaving, host hand-over, level sync.
#include <algorithm>

#include "server/room_server_impl.h"

namespace server {

namespace {
constexpr std::size_t kMaxRoomName = 128;
}

int Room::ActiveCount() const {
  int n = 0;
  for (auto& [a, p] : players) n += p.active;
  return n;
}

proto::RoomInfo Room::Info() const {
  return proto::RoomInfo{name, false, ActiveCount(), options.maxPlayers, options.open, options.visible};
}

Player* Room::ByActor(std::int32_t a) {
  auto it = players.find(a);
  return it == players.end() ? nullptr : &it->second;
}

CacheEntry* Room::RecordOf(std::int32_t viewId) {
  for (auto& e : cache)
    if (e.kind == CacheEntry::Instantiation && viewId >= e.firstView && viewId < e.firstView + e.viewCount) return &e;
  return nullptr;
}

Room* RoomServer::Impl::RoomOf(Client& c) {
  if (c.room.empty()) {
    ++stats.refused;
    return nullptr;
  }
  return FindRoom(c.region, c.room);
}

Room* RoomServer::Impl::FindRoom(const std::string& region, const std::string& name) {
  auto it = rooms.find(Key(region, name));
  return it == rooms.end() ? nullptr : &it->second;
}

bool RoomServer::Impl::KnownTemplate(const std::string& name) const {
  if (opt.templateNames.empty()) return !name.empty();
  for (const std::string& t : opt.templateNames) {
    if (t == name) return true;
    auto slash = t.rfind('/');
    if (slash != std::string::npos && t.compare(slash + 1, std::string::npos, name) == 0) return true;
  }
  return false;
}

void RoomServer::Impl::LobbyUpdate(const Room& r, bool removed) {
  if (!r.options.visible && !removed) return;
  proto::RoomInfo info = r.Info();
  info.removed = removed || !r.options.visible;
  std::vector<std::uint8_t> bytes = Bytes(proto::RoomList{false, {info}});
  for (auto& [id, c] : clients)
    if (c.inLobby && c.region == r.region) Append(c, proto::Channel::Reliable, bytes);
}

void RoomServer::Impl::OnJoinLobby(Client& c) {
  if (!c.room.empty()) {
    ++stats.refused;
    return;
  }
  c.inLobby = true;
  proto::RoomList list{true, {}};
  for (auto& [k, r] : rooms)
    if (r.region == c.region && r.options.visible && list.rooms.size() < opt.limits.maxArrayItems)
      list.rooms.push_back(r.Info());
  Send(c, list);
}

void RoomServer::Impl::OnCreate(Client& c, const proto::CreateRoom& m) {
  auto fail = [&](std::int32_t code, const std::string& text) {
    Send(c, proto::OpFailed{proto::OpOf<proto::CreateRoom>(), code, text});
  };
  if (!c.room.empty()) return fail(proto::kInvalidOperation, "already in a room");
  if (m.name.size() > kMaxRoomName) return fail(proto::kInvalidArgument, "room name too long");
  std::string name = m.name;
  if (name.empty()) name = "room-" + std::to_string(++roomSeq);
  if (FindRoom(c.region, name)) return fail(proto::kNameTaken, "A room with the name \"" + name + "\" already exists");
  Room& r = rooms[Key(c.region, name)];
  r.name = name;
  r.region = c.region;
  r.build = c.build;
  r.ownerCalls = c.ownerCalls;
  r.hostCalls = c.hostCalls;
  r.options = m.options;
  r.options.maxPlayers = std::clamp(r.options.maxPlayers, 0, 255);
  r.order = ++roomOrder;
  ++stats.roomsCreated;
  Log("room created: \"" + name + "\" region " + (c.region.empty() ? "-" : c.region) + " max " +
      std::to_string(r.options.maxPlayers));
  Enter(c, r, false);
}

void RoomServer::Impl::OnJoin(Client& c, const proto::JoinRoom& m) {
  auto fail = [&](std::int32_t code, const std::string& text) {
    Send(c, proto::OpFailed{proto::OpOf<proto::JoinRoom>(), code, text});
  };
  if (!c.room.empty()) return fail(proto::kInvalidOperation, "already in a room");
  Room* r = FindRoom(c.region, m.name);
  if (!r) return fail(proto::kGameNotFound, "Room \"" + m.name + "\" does not exist");
  for (auto& [a, p] : r->players)
    if (!p.active && p.userId == c.userId) return Enter(c, *r, true);
  if (!r->build.empty() && !c.build.empty() && r->build != c.build)
    return fail(proto::kBuildMismatch, "Room \"" + m.name + "\" runs another build of the game");
  if (!r->options.open) return fail(proto::kGameClosed, "Room \"" + m.name + "\" is closed");
  if (r->options.maxPlayers > 0 && static_cast<int>(r->players.size()) >= r->options.maxPlayers)
    return fail(proto::kGameFull, "Room \"" + m.name + "\" is full");
  Enter(c, *r, false);
}

void RoomServer::Impl::OnJoinRandom(Client& c) {
  if (!c.room.empty()) {
    Send(c, proto::OpFailed{proto::OpOf<proto::JoinRandom>(), proto::kInvalidOperation, "already in a room"});
    return;
  }
  Room* best = nullptr;
  for (auto& [k, r] : rooms) {
    if (r.region != c.region || !r.options.visible || !r.options.open) continue;
    if (!r.build.empty() && !c.build.empty() && r.build != c.build) continue;
    if (r.options.maxPlayers > 0 && static_cast<int>(r.players.size()) >= r.options.maxPlayers) continue;
    if (!best || r.order < best->order) best = &r;
  }
  if (!best) {
    Send(c, proto::OpFailed{proto::OpOf<proto::JoinRandom>(), proto::kNoMatch, "No match found"});
    return;
  }
  Enter(c, *best, false);
}

void RoomServer::Impl::Enter(Client& c, Room& r, bool rejoin) {
  Player* p = nullptr;
  if (rejoin) {
    for (auto& [a, q] : r.players)
      if (!q.active && q.userId == c.userId) p = &q;
  } else {
    std::int32_t actor = r.nextActor++;
    p = &r.players[actor];
    p->actor = actor;
    p->userId = c.userId;
  }
  p->active = true;
  p->client = c.id;
  p->nickName = c.nickName;
  c.room = r.name;
  c.actor = p->actor;
  c.inLobby = false;
  if (r.host == 0 || !r.ByActor(r.host) || !r.ByActor(r.host)->active) r.host = p->actor;

  proto::JoinedRoom j{r.name, r.options, p->actor, r.host, r.level, rejoin, {}};
  for (auto& [a, q] : r.players) j.players.push_back(proto::PlayerInfo{a, q.nickName, q.active});
  Send(c, j);
  for (const CacheEntry& e : r.cache) Append(c, proto::Channel::Reliable, e.bytes);
  SendTo(r, proto::PlayerEntered{proto::PlayerInfo{p->actor, p->nickName, true}}, p->actor);
  if (r.host == p->actor && rejoin) SendTo(r, proto::HostChanged{r.host}, p->actor);
  LobbyUpdate(r, false);
}

void RoomServer::Impl::OnLeave(Client& c, bool inactive) {
  Room* r = FindRoom(c.region, c.room);
  std::string key = Key(c.region, c.room);
  std::int32_t actor = c.actor;
  c.room.clear();
  c.actor = 0;
  if (c.greeted && !c.dropped) Send(c, proto::LeftRoom{});
  if (!r) return;
  Player* p = r->ByActor(actor);
  if (!p) return;
  bool keep = inactive && r->options.playerTtlMs != 0;
  if (keep) {
    p->active = false;
    p->client = 0;
    p->expires = r->options.playerTtlMs < 0 ? -1 : now + r->options.playerTtlMs / 1000.0;
    SendTo(*r, proto::PlayerLeft{actor, true}, actor);
    if (r->host == actor) PickHost(*r);
    LobbyUpdate(*r, false);
  } else {
    RemovePlayer(*r, actor, true);
  }
  CloseIfEmpty(key);
}

void RoomServer::Impl::RemovePlayer(Room& r, std::int32_t actor, bool forGood) {
  Player* p = r.ByActor(actor);
  if (!p) return;
  bool wasActive = p->active;
  r.players.erase(actor);
  if (forGood) {
    // The player's objects go with them, with the calls buffered on them.
    std::vector<std::pair<std::int32_t, std::int32_t>> gone;
    for (auto& e : r.cache)
      if (e.kind == CacheEntry::Instantiation && e.owner == actor) gone.emplace_back(e.firstView, e.viewCount);
    std::erase_if(r.cache, [&](const CacheEntry& e) {
      for (auto& [first, n] : gone)
        if ((e.kind == CacheEntry::Instantiation && e.firstView == first) ||
            (e.kind == CacheEntry::BufferedCall && e.firstView >= first && e.firstView < first + n))
          return true;
      return false;
    });
    for (auto& [first, n] : gone) SendTo(r, proto::Destroy{0, first}, 0);
  }
  SendTo(r, proto::PlayerLeft{actor, false}, 0);
  if (r.host == actor) PickHost(r);
  if (wasActive || forGood) LobbyUpdate(r, false);
}

void RoomServer::Impl::PickHost(Room& r) {
  std::int32_t next = 0;
  for (auto& [a, p] : r.players)
    if (p.active) {
      next = a;
      break;
    }
  if (next == 0 || next == r.host) return;
  r.host = next;
  SendTo(r, proto::HostChanged{next}, 0);
}

void RoomServer::Impl::CloseIfEmpty(const std::string& key) {
  auto it = rooms.find(key);
  if (it == rooms.end() || !it->second.players.empty()) return;
  LobbyUpdate(it->second, true);
  Log("room closed: \"" + it->second.name + "\"");
  ++stats.roomsClosed;
  rooms.erase(it);
}

void RoomServer::Impl::OnSetNick(Client& c, const proto::SetNickName& m) {
  c.nickName = m.nickName;
  if (Room* r = c.room.empty() ? nullptr : FindRoom(c.region, c.room))
    if (Player* p = r->ByActor(c.actor)) {
      p->nickName = m.nickName;
      SendTo(*r, proto::PlayerNick{c.actor, m.nickName}, c.actor);
    }
}

void RoomServer::Impl::OnSetHost(Client& c, const proto::SetHost& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  Player* p = r->ByActor(m.actor);
  if (c.actor != r->host || !p || !p->active) {
    ++stats.refused;
    Log("client " + std::to_string(c.id) + ": host change refused");
    return;
  }
  if (r->host == m.actor) return;
  r->host = m.actor;
  SendTo(*r, proto::HostChanged{m.actor}, 0);
}

void RoomServer::Impl::OnLoadLevel(Client& c, const proto::LoadLevel& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  if (c.actor != r->host || m.buildIndex < 0) {
    ++stats.refused;
    Log("client " + std::to_string(c.id) + ": level load refused (not the host)");
    return;
  }
  r->level = m.buildIndex;
  // The old level's scene views are gone, and with them their buffered calls and removals.
  std::erase_if(r->cache, [](const CacheEntry& e) {
    return e.kind == CacheEntry::SceneDestroy ||
           (e.kind == CacheEntry::BufferedCall && e.firstView < proto::kViewsPerActor);
  });
  SendTo(*r, m, c.actor);
}

}  // namespace server
