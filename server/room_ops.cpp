// Lobby, rooms and players: creating, joining, leaving, host hand-over, level sync.
#include <openssl/crypto.h>

#include <algorithm>

#include "server/names.h"
#include "server/seat_token.h"
#include "server/room_server_impl.h"

namespace server {

namespace {
// Rooms listed per lobby message: each message stays far below a packet's cap.
constexpr std::size_t kListBytesPerMessage = 16 * 1024;

// An empty secret matches no seat, so a plain join does not take one over. CRYPTO_memcmp takes the
// same time wherever the bytes differ; it needs equal lengths, hence the size check first.
bool SameSecret(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

int Room::ActiveCount() const {
  int n = 0;
  for (auto& [a, p] : players) n += p.active;
  return n;
}

// The lobby shows active players only, while places are counted with the inactive seats: with 3
// active and 1 inactive of 4, the room is listed with 3 players and is full.
proto::RoomInfo Room::Info() const {
  return proto::RoomInfo{name, false, ActiveCount(), options.maxPlayers, options.open, options.visible};
}

Player* Room::ByActor(std::int32_t a) {
  auto it = players.find(a);
  return it == players.end() ? nullptr : &it->second;
}

Room* RoomServer::Impl::RoomOf(Client& c) {
  if (!c.room) ++stats.refused;
  return c.room;
}

Room* RoomServer::Impl::FindRoom(const std::string& region, const std::string& name) {
  auto it = rooms.find(RoomKey{region, name});
  return it == rooms.end() ? nullptr : &it->second;
}

// An empty list lets any non-empty name through. Otherwise the name must equal a template or its
// part after the last slash: "props/red/box" is met by itself and by "box", not by "red/box".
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
  auto listeners = lobbyByRegion.find(r.region);
  if (listeners == lobbyByRegion.end()) return;
  const auto& bytes = Encoded(proto::RoomList{false, {info}});
  for (ClientId id : listeners->second)
    if (auto it = clients.find(id); it != clients.end()) Append(it->second, proto::Channel::Reliable, bytes);
}

void RoomServer::Impl::SetInLobby(Client& c, bool in) {
  if (c.inLobby == in) return;
  c.inLobby = in;
  if (in) {
    lobbyByRegion[c.region].insert(c.id);
  } else if (auto it = lobbyByRegion.find(c.region); it != lobbyByRegion.end()) {
    it->second.erase(c.id);
    if (it->second.empty()) lobbyByRegion.erase(it);
  }
}

// joinable holds the room exactly when listedJoinable is true, so this must run after a change to
// the players or options. Region, build and order make up the key and must not change while the
// room is listed, or the erase would miss it.
void RoomServer::Impl::Reindex(Room& r) {
  bool want = r.options.visible && r.options.open && static_cast<int>(r.players.size()) < r.options.maxPlayers;
  if (want == r.listedJoinable) return;
  auto key = std::make_tuple(r.region, r.build, r.order, &r);
  if (want) joinable.insert(key);
  else joinable.erase(key);
  r.listedJoinable = want;
}

void RoomServer::Impl::OnJoinLobby(Client& c) {
  if (c.room) {
    ++stats.refused;
    return;
  }
  SetInLobby(c, true);
  // The full list is the one big answer a client can ask for: once a second at most; an
  // earlier ask is answered when the second is over.
  if (now - c.lobbyListAt < 1) {
    // One timer serves all the asks of that second: after a list at 10.0, asks at 10.2 and 10.6
    // share one timer for 11.0.
    if (!c.lobbyListDue) timers.push(Timer{c.lobbyListAt + 1, Timer::LobbyList, c.id, 0, 0});
    c.lobbyListDue = true;
    return;
  }
  SendLobbyList(c);
}

void RoomServer::Impl::SendLobbyList(Client& c) {
  c.lobbyListAt = now;
  c.lobbyListDue = false;
  std::vector<proto::RoomInfo> listed;
  if (!directory || !ListThroughDirectory(c, listed)) {
    for (auto it = rooms.lower_bound(RoomKey{c.region, ""}); it != rooms.end() && it->first.first == c.region; ++it) {
      if (!it->second.options.visible) continue;
      if (listed.size() >= opt.maxListedRooms) break;
      listed.push_back(it->second.Info());
    }
  }
  // In pages: the first replaces the client's list, the others add to it.
  proto::RoomList page{true, {}};
  std::size_t bytes = 0;
  for (proto::RoomInfo& info : listed) {
    // An estimate, not the encoded size. With names of 20 bytes each entry counts 36, so a page
    // goes out after 456 rooms: 455 make 16380, just short of 16384.
    bytes += info.name.size() + 16;
    page.rooms.push_back(std::move(info));
    if (bytes >= kListBytesPerMessage) {
      Send(c, page);
      page = proto::RoomList{false, {}};
      bytes = 0;
    }
  }
  // An empty list still sends its first page, which clears what the client had; later pages go
  // only when they hold something.
  if (page.full || !page.rooms.empty()) Send(c, page);
}

void RoomServer::Impl::OnCreate(Client& c, const proto::CreateRoom& m) {
  auto fail = [&](std::int32_t code, const std::string& text) {
    Refuse(c, proto::OpOf<proto::CreateRoom>(), code, text);
  };
  if (c.room) return fail(proto::kInvalidOperation, "already in a room");
  if (std::string why = NameProblem(m.name, opt.maxNameBytes); !why.empty())
    return fail(proto::kInvalidArgument, "room name " + why);
  if (rooms.size() >= opt.maxRooms) return fail(proto::kLimitReached, "the server holds as many rooms as it may");
  if (full) {
    ++stats.refusedFull;
    return fail(proto::kServerFull, "servers are full, try again");
  }
  if (roomsByClient[c.id] >= opt.maxRoomsPerConnection)
    return fail(proto::kLimitReached, "this connection already made " + std::to_string(opt.maxRoomsPerConnection) +
                                          " rooms that are still open");
  if (!c.address.empty() && roomsByAddress[c.address] >= opt.maxRoomsPerAddress)
    return fail(proto::kLimitReached, "this address already made " + std::to_string(opt.maxRoomsPerAddress) +
                                          " rooms that are still open");
  std::string name = m.name;
  // The rising number makes each made-up name differ, and self.id keeps servers that share a
  // directory apart: the third is "room-3" on a lone server, or "room-a-3" on one with id "a".
  if (name.empty()) name = "room-" + (directory ? self.id + "-" : std::string()) + std::to_string(++roomSeq);
  if (FindRoom(c.region, name)) return fail(proto::kNameTaken, "A room with the name \"" + name + "\" already exists");
  if (directory && CreateThroughDirectory(c, name, Normalized(m.options))) return;
  RoomKey key{c.region, name};
  // roomsById, joinable and the clients in the room all point at this object, so it must stay in
  // place until CloseIfEmpty erases it.
  Room& r = rooms.try_emplace(key, opt.maxCachedPerRoom, opt.maxCachedBytesPerRoom).first->second;
  r.key = key;
  r.id = nextRoomId++;
  roomsById[r.id] = &r;
  r.name = name;
  r.region = c.region;
  r.build = c.build;
  r.rules = c.rules;
  // Creator and address are kept in the room because CloseIfEmpty lowers their counts, perhaps
  // long after the creator has gone.
  r.creator = c.id;
  r.creatorAddress = c.address;
  ++roomsByClient[c.id];
  if (!c.address.empty()) ++roomsByAddress[c.address];
  r.options = Normalized(m.options);
  // Region, build and order must be set before Enter, whose Reindex builds the joinable key from
  // them. The rising order makes older rooms sort first.
  r.order = ++roomOrder;
  ++stats.roomsCreated;
  Log("room created: \"" + name + "\" region " + (c.region.empty() ? "-" : c.region) + " max " +
      std::to_string(r.options.maxPlayers));
  Enter(c, r, nullptr);
  if (directory) ReleaseAwaiting(r);
}

proto::RoomOptions RoomServer::Impl::Normalized(proto::RoomOptions o) const {
  std::int32_t most = std::max(1, opt.maxPlayersPerRoom);
  // With a limit of 8, a request for 0 or less gives 8, 20 gives 8 and 4 stays 4. A negative
  // time-to-live becomes the longest allowed, while 0 stays 0 and means no seat is kept.
  o.maxPlayers = o.maxPlayers <= 0 ? most : std::min(o.maxPlayers, most);
  o.playerTtlMs = o.playerTtlMs < 0 ? opt.maxPlayerTtlMs : std::min(o.playerTtlMs, opt.maxPlayerTtlMs);
  return o;
}

void RoomServer::Impl::OnJoin(Client& c, const proto::JoinRoom& m) {
  auto fail = [&](std::int32_t code, const std::string& text) {
    Refuse(c, proto::OpOf<proto::JoinRoom>(), code, text);
  };
  if (c.room) return fail(proto::kInvalidOperation, "already in a room");
  if (std::string why = NameProblem(m.name, opt.maxNameBytes); !why.empty())
    return fail(proto::kInvalidArgument, "room name " + why);
  Room* r = FindRoom(c.region, m.name);
  if (!r && directory) return JoinElsewhere(c, m);
  if (!r) return fail(proto::kGameNotFound, "Room \"" + m.name + "\" does not exist");
  // Only the secret the server gave that player takes an inactive actor back; a user id
  // anyone can claim.
  for (auto& [a, p] : r->players)
    if (!p.active && SameSecret(p.secret, m.secret)) return Enter(c, *r, &p);
  // Returning players were let in above, so a closed or full room does not keep them out: their
  // seat is still counted among the players.
  if (r->build != c.build) return fail(proto::kBuildMismatch, "Room \"" + m.name + "\" runs another build of the game");
  if (!r->options.open) return fail(proto::kGameClosed, "Room \"" + m.name + "\" is closed");
  if (static_cast<int>(r->players.size()) >= r->options.maxPlayers)
    return fail(proto::kGameFull, "Room \"" + m.name + "\" is full");
  if (directory && !TakeSeat(c, *r, m.secret)) return;
  Enter(c, *r, nullptr);
}

void RoomServer::Impl::OnJoinRandom(Client& c) {
  if (c.room)
    return Refuse(c, proto::OpOf<proto::JoinRandom>(), proto::kInvalidOperation, "already in a room");
  if (directory && RandomThroughDirectory(c)) return;
  // The oldest open, visible room with a free place, of this region and build.
  Room* best = nullptr;
  // The probe sorts before all rooms of this region and build, so the first hit is the oldest; the
  // test on the next line rejects a hit that lies in another region or build.
  auto it = joinable.lower_bound(std::make_tuple(c.region, c.build, std::uint64_t{0}, static_cast<Room*>(nullptr)));
  if (it != joinable.end() && std::get<0>(*it) == c.region && std::get<1>(*it) == c.build) best = std::get<3>(*it);
  if (!best) return Refuse(c, proto::OpOf<proto::JoinRandom>(), proto::kNoMatch, "No match found");
  Enter(c, *best, nullptr);
}

// Numbers rise without reuse until the top is reached, which keeps the view ids built from them
// distinct for as long. 0 means none is free.
std::int32_t RoomServer::Impl::NextActor(Room& r) {
  std::int32_t most = std::max(1, opt.maxActorNumber);
  if (r.nextActor <= most) return r.nextActor++;
  // Past the top: the lowest number no player holds (a room never holds that many players).
  std::int32_t a = 1;
  // Relies on players being in rising order: with 1, 2 and 4 taken, the loop stops at 4 with a at
  // 3. If 1 to most are all taken, a ends above most.
  for (auto& [taken, p] : r.players) {
    if (taken != a) break;
    ++a;
  }
  return a <= most ? a : 0;
}

void RoomServer::Impl::Enter(Client& c, Room& r, Player* p) {
  bool rejoin = p != nullptr;
  if (!rejoin) {
    std::int32_t actor = NextActor(r);
    if (actor == 0) return Refuse(c, proto::OpOf<proto::JoinRoom>(), proto::kGameFull, "no actor number left");
    p = &r.players[actor];
    p->actor = actor;
    p->userId = c.userId;
    p->secret = NewSeatToken();
  }
  p->active = true;
  p->client = c.id;
  p->conn = &c;
  p->nickName = c.nickName;
  c.room = &r;
  c.actor = p->actor;
  SetInLobby(c, false);
  Reindex(r);
  // The host can be missing or inactive here when PickHost found no active player to follow it;
  // the first to arrive then takes over.
  if (r.host == 0 || !r.ByActor(r.host) || !r.ByActor(r.host)->active) r.host = p->actor;

  proto::JoinedRoom j{r.name, r.options, p->actor, r.host, r.level, rejoin, {}, p->secret};
  for (auto& [a, q] : r.players) j.players.push_back(proto::PlayerInfo{a, q.nickName, q.active});
  // Queued before the replay, so that the client has its actor number, the host and the level
  // ahead of the cached objects and calls.
  Send(c, j);
  r.cache.ForEach([&](const std::vector<std::uint8_t>& bytes) { Append(c, proto::Channel::Reliable, bytes); });
  SendTo(r, proto::PlayerEntered{proto::PlayerInfo{p->actor, p->nickName, true}}, p->actor);
  if (r.host == p->actor && rejoin) SendTo(r, proto::HostChanged{r.host}, p->actor);
  LobbyUpdate(r, false);
}

// Serves both a leave request and a lost link. c.room is cleared first because CloseIfEmpty may
// destroy the room.
void RoomServer::Impl::OnLeave(Client& c, bool inactive) {
  Room* r = c.room;
  std::int32_t actor = c.actor;
  c.room = nullptr;
  c.actor = 0;
  if (c.greeted && !c.dropped) Send(c, proto::LeftRoom{});
  if (!r) return;
  Player* p = r->ByActor(actor);
  if (!p) return;
  if (inactive && r->options.playerTtlMs > 0) {
    p->active = false;
    p->client = 0;
    p->conn = nullptr;
    p->expires = now + r->options.playerTtlMs / 1000.0;
    // The timer carries the same value as expires; RunTimer compares the two to tell this absence
    // from a later one. A time-to-live of 10000 ms gives now + 10.
    timers.push(Timer{p->expires, Timer::Expiry, 0, r->id, actor});
    SendTo(*r, proto::PlayerLeft{actor, true}, actor);
    if (r->host == actor) PickHost(*r);
    LobbyUpdate(*r, false);
  } else {
    RemovePlayer(*r, actor, true);
  }
  CloseIfEmpty(*r);
}

// The player is erased before anything is sent, so the messages reach only those who stay, and p
// must not be used after that. The room may be left empty: callers follow up with CloseIfEmpty.
void RoomServer::Impl::RemovePlayer(Room& r, std::int32_t actor, bool forGood) {
  Player* p = r.ByActor(actor);
  if (!p) return;
  bool wasActive = p->active;
  r.players.erase(actor);
  Reindex(r);
  if (forGood) {
    // The player's objects go with them, with the calls buffered on them.
    for (std::int32_t first : r.cache.ObjectsOf(actor)) {
      r.cache.RemoveObject(first);
      SendTo(r, proto::Destroy{0, first}, 0);
    }
  }
  SendTo(r, proto::PlayerLeft{actor, false}, 0);
  if (r.host == actor) PickHost(r);
  if (wasActive || forGood) LobbyUpdate(r, false);
}

// The active player with the lowest number follows: with 2 inactive and 3 and 5 active, it is 3.
// With no one active the old number stays, and Enter replaces it when someone arrives.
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

// Inactive seats keep a room open, as they still count as players. After a close r is gone, so
// callers must not touch it again.
void RoomServer::Impl::CloseIfEmpty(Room& r) {
  if (!r.players.empty()) return;
  LobbyUpdate(r, true);
  if (directory) directory->RemoveRoom(r.region, r.name);
  // The pointer in joinable has to go with the room, or OnJoinRandom would pick a room that no
  // longer exists.
  if (r.listedJoinable) joinable.erase(std::make_tuple(r.region, r.build, r.order, &r));
  Log("room closed: \"" + r.name + "\"");
  ++stats.roomsClosed;
  if (auto it = roomsByClient.find(r.creator); it != roomsByClient.end() && --it->second == 0) roomsByClient.erase(it);
  if (!r.creatorAddress.empty())
    if (auto it = roomsByAddress.find(r.creatorAddress); it != roomsByAddress.end() && --it->second == 0)
      roomsByAddress.erase(it);
  roomsById.erase(r.id);
  RoomKey key = r.key;  // r goes with the erase
  rooms.erase(key);
}

void RoomServer::Impl::OnSetNick(Client& c, const proto::SetNickName& m) {
  // An over-long name is refused with a reason and the old one stays; nothing is cut silently.
  if (m.nickName.size() > opt.maxNickBytes) {
    ++stats.refused;
    return Refuse(c, proto::OpOf<proto::SetNickName>(), proto::kInvalidArgument,
                  "nickname longer than " + std::to_string(opt.maxNickBytes) + " bytes");
  }
  c.nickName = CleanNickName(m.nickName, opt.maxNickBytes);
  if (Room* r = c.room)
    if (Player* p = r->ByActor(c.actor)) {
      p->nickName = c.nickName;
      SendTo(*r, proto::PlayerNick{c.actor, c.nickName}, c.actor);
    }
}

void RoomServer::Impl::OnSetHost(Client& c, const proto::SetHost& m) {
  Room* r = RoomOf(c);
  if (!r) return;
  Player* p = r->ByActor(m.actor);
  // An inactive player cannot be made host, as nobody would then speak for the scene views and
  // room objects.
  if (c.actor != r->host || !p || !p->active) {
    ++stats.refused;
    Log("client " + std::to_string(c.id) + ": host change refused");
    return Refuse(c, proto::OpOf<proto::SetHost>(), proto::kNotAllowed,
                  c.actor != r->host ? "only the room's host may hand the host over" : "no such active player");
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
    return Refuse(c, proto::OpOf<proto::LoadLevel>(), proto::kNotAllowed, "only the room's host loads levels");
  }
  // Kept for JoinedRoom, so that later joiners are told this level. Instantiated objects stay in
  // the cache; only scene state is dropped.
  r->level = m.buildIndex;
  // The old level's scene views are gone, and with them their buffered calls and removals.
  r->cache.DropSceneState(proto::kViewsPerActor);
  SendTo(*r, m, c.actor);
}

}  // namespace server
