// Rooms across servers: the lobby's list, quick play, joins by name and new rooms go through
// the directory; a room held elsewhere is answered with a redirect carrying a seat claimed
// for the player. While the directory cannot be reached, the server goes on with what it
// holds itself and refuses only what needs the others (a new room, whose name must be unique
// across servers), with a reason the lobby shows.
#include <functional>

#include "server/room_server_impl.h"

namespace server {

namespace {
constexpr double kHeartbeatEvery = 1;
const char* kNoDirectory = "the room directory cannot be reached; try again in a moment";
const char* kNoRoomServer = "no server can take a new room now; try again in a moment";

std::int32_t CodeOf(DirectoryStatus s) {
  switch (s) {
    case DirectoryStatus::Ok: return proto::kOk;
    case DirectoryStatus::NotFound: return proto::kGameNotFound;
    case DirectoryStatus::Taken: return proto::kNameTaken;
    case DirectoryStatus::Full: return proto::kGameFull;
    case DirectoryStatus::Closed: return proto::kGameClosed;
    case DirectoryStatus::BuildMismatch: return proto::kBuildMismatch;
    case DirectoryStatus::Unavailable: return proto::kUnavailable;
  }
  return proto::kUnavailable;
}
std::string WhyNot(DirectoryStatus s, const std::string& name) {
  switch (s) {
    case DirectoryStatus::NotFound: return "Room \"" + name + "\" does not exist";
    case DirectoryStatus::Taken: return "A room with the name \"" + name + "\" already exists";
    case DirectoryStatus::Full: return "Room \"" + name + "\" is full";
    case DirectoryStatus::Closed: return "Room \"" + name + "\" is closed";
    case DirectoryStatus::BuildMismatch: return "Room \"" + name + "\" runs another build of the game";
    default: return kNoDirectory;
  }
}
}  // namespace

void RoomServer::UseDirectory(std::shared_ptr<Directory> directory, DirectoryServer self) {
  Impl& s = *impl_;
  s.directory = std::move(directory);
  s.self = std::move(self);
  if (s.self.regions.empty()) s.self.regions = s.opt.regions;
  s.nextHeartbeat = 0;
}

void RoomServer::LeaveDirectory() {
  Impl& s = *impl_;
  if (!s.directory) return;
  for (auto& [key, r] : s.rooms) s.directory->RemoveRoom(r.region, r.name);
  s.directory->Withdraw(s.self.id);
  s.directory.reset();
}

DirectoryRoom RoomServer::Impl::RecordOf(const Room& r) const {
  DirectoryRoom d;
  d.region = r.region;
  d.name = r.name;
  d.build = r.build;
  d.server = self.id;
  d.visible = r.options.visible;
  d.open = r.options.open;
  d.players = static_cast<int>(r.players.size());
  d.maxPlayers = r.options.maxPlayers;
  d.order = r.order;
  return d;
}

void RoomServer::Impl::DirectoryTick() {
  for (auto& line : directory->TakeChat(self.id))
    DeliverChat(proto::ChatMessage{std::move(line.channel), std::move(line.sender), std::move(line.text)});
  if (now < nextHeartbeat) return;
  nextHeartbeat = now + kHeartbeatEvery;
  self.rooms = static_cast<int>(rooms.size());
  self.players = 0;
  std::vector<DirectoryRoom> records;
  for (auto& [key, r] : rooms) {
    self.players += r.ActiveCount();
    records.push_back(RecordOf(r));
  }
  if (directory->Heartbeat(self, records) != DirectoryStatus::Ok) return;
  // Rooms of other servers change without telling this one: lobbies here get a fresh list
  // whenever the directory's differs from the one they last saw.
  for (auto& [region, listeners] : lobbyByRegion) {
    std::size_t digest = 0;
    for (const DirectoryRoom& r : directory->ListRooms(region, opt.maxListedRooms))
      digest = digest * 1000003u ^ std::hash<std::string>{}(r.name + '\x1f' + std::to_string(r.players) + '/' +
                                                            std::to_string(r.maxPlayers) + (r.open ? "o" : "c") +
                                                            (r.visible ? "v" : "h"));
    auto [it, fresh] = listedDigest.try_emplace(region, digest);
    if (!fresh && it->second == digest) continue;
    it->second = digest;
    for (ClientId id : listeners)
      if (auto c = clients.find(id); c != clients.end()) OnJoinLobby(c->second);
  }
}

void RoomServer::Impl::SendRedirect(Client& c, const std::string& address, const std::string& room,
                                    const std::string& token, bool create, const proto::RoomOptions& options) {
  Log("client " + std::to_string(c.id) + " sent to " + address + " for room \"" + room + "\"");
  Send(c, proto::Redirect{address, room, token, create, options});
}

bool RoomServer::Impl::CreateThroughDirectory(Client& c, const std::string& name, const proto::RoomOptions& options) {
  auto fail = [&](DirectoryStatus why) {
    Refuse(c, proto::OpOf<proto::CreateRoom>(), CodeOf(why), WhyNot(why, name));
    return true;
  };
  // A room another server set up for this player on its way here: it is made here.
  SeatClaim existing = directory->FindRoom(c.region, name);
  if (existing.status == DirectoryStatus::Unavailable) return fail(DirectoryStatus::Unavailable);
  if (existing.status == DirectoryStatus::Ok) return existing.room.server == self.id ? false : fail(DirectoryStatus::Taken);
  // The least loaded live server of the region and build makes it; this one on a tie. Load is
  // rooms first, then players: a room's count is right the moment its maker arrives, while its
  // players are still on their way when the next heartbeat counts them, so by players a burst
  // of new rooms would crowd onto whichever server counted last.
  const DirectoryServer* best = nullptr;
  int ownPlayers = 0;
  for (auto& [key, r] : rooms) ownPlayers += r.ActiveCount();
  auto servers = directory->Servers();
  for (const DirectoryServer& s : servers) {
    bool regionOk = s.regions.empty();
    for (auto& r : s.regions) regionOk |= r == c.region;
    if (!regionOk || (!s.build.empty() && s.build != c.build) || s.id == self.id || !s.holdsRooms) continue;
    if (!best || std::tie(s.rooms, s.players) < std::tie(best->rooms, best->players)) best = &s;
  }
  int ownRooms = static_cast<int>(rooms.size());
  DirectoryRoom record;
  record.region = c.region;
  record.name = name;
  record.build = c.build;
  record.visible = options.visible;
  record.open = options.open;
  record.players = 1;  // the player making it
  record.maxPlayers = options.maxPlayers;
  // An entry host makes none itself: without a server to take it, the room waits for one.
  if (!self.holdsRooms && !best) {
    Refuse(c, proto::OpOf<proto::CreateRoom>(), proto::kUnavailable, kNoRoomServer);
    return true;
  }
  bool elsewhere = best && (!self.holdsRooms || std::tie(best->rooms, best->players) < std::tie(ownRooms, ownPlayers));
  record.server = elsewhere ? best->id : self.id;
  if (DirectoryStatus st = directory->CreateRoom(record); st != DirectoryStatus::Ok) return fail(st);
  if (!elsewhere) return false;
  SendRedirect(c, best->id, name, {}, true, options);
  return true;
}

bool RoomServer::Impl::TakeSeat(Client& c, Room& r, const std::string& token) {
  // Every join of a room counts in the directory, so a join racing through another server
  // for the last seat cannot oversell it. A player sent here brings the seat held for them.
  int after = static_cast<int>(r.players.size()) + 1;
  if (!token.empty() && directory->ConsumeSeat(r.region, r.name, token, after)) return true;
  SeatClaim claim = directory->ClaimSeat(r.region, r.name, r.build);
  if (claim.status == DirectoryStatus::Unavailable) return true;  // this server decides alone
  if (claim.status != DirectoryStatus::Ok) {
    Refuse(c, proto::OpOf<proto::JoinRoom>(), CodeOf(claim.status), WhyNot(claim.status, r.name));
    return false;
  }
  directory->ConsumeSeat(r.region, r.name, claim.token, after);
  return true;
}

void RoomServer::Impl::JoinElsewhere(Client& c, const proto::JoinRoom& m) {
  SeatClaim found = directory->FindRoom(c.region, m.name);
  // Another server placed the room here and sent this player on, and the player came first.
  if (found.status == DirectoryStatus::Ok && found.room.server == self.id) return AwaitMaker(c, m);
  // A player coming back with their secret keeps the seat they had (a full room holds it for
  // them): no new seat is claimed, and the room's holder checks the secret.
  if (!m.secret.empty() && found.status == DirectoryStatus::Ok)
    return SendRedirect(c, found.room.server, m.name, {}, false, {});
  SeatClaim claim = directory->ClaimSeat(c.region, m.name, c.build);
  if (claim.status != DirectoryStatus::Ok)
    return Refuse(c, proto::OpOf<proto::JoinRoom>(), CodeOf(claim.status), WhyNot(claim.status, m.name));
  SendRedirect(c, claim.room.server, m.name, claim.token, false, {});
}

void RoomServer::Impl::AwaitMaker(Client& c, const proto::JoinRoom& m) {
  // One waiting join a client (a newer one replaces it); the seats a room has bound a room's.
  std::vector<ClientId>& waiting = awaitingMaker[{c.region, m.name}];
  if (!c.awaiting || c.awaiting->name != m.name) waiting.push_back(c.id);
  if (waiting.size() > static_cast<std::size_t>(std::max(1, opt.maxPlayersPerRoom))) {
    waiting.pop_back();
    c.awaiting.reset();
    return Refuse(c, proto::OpOf<proto::JoinRoom>(), proto::kGameFull, WhyNot(DirectoryStatus::Full, m.name));
  }
  c.awaiting = m;
  c.awaitingUntil = now + kSeatHoldSeconds;
  timers.push(Timer{c.awaitingUntil, Timer::AwaitRoom, c.id, 0, 0});
}

void RoomServer::Impl::ReleaseAwaiting(const Room& r) {
  auto it = awaitingMaker.find(r.key);
  if (it == awaitingMaker.end()) return;
  std::vector<ClientId> waiting = std::move(it->second);
  awaitingMaker.erase(it);
  for (ClientId id : waiting) {
    auto c = clients.find(id);
    if (c == clients.end() || !c->second.awaiting || c->second.awaiting->name != r.name || c->second.dropped) continue;
    proto::JoinRoom m = std::move(*c->second.awaiting);
    c->second.awaiting.reset();
    OnJoin(c->second, m);
  }
}

void RoomServer::Impl::AwaitingTimedOut(const Timer& t) {
  auto c = clients.find(t.client);
  if (c != clients.end() && c->second.awaiting && c->second.awaitingUntil == t.at) {
    std::string name = c->second.awaiting->name;
    c->second.awaiting.reset();
    auto w = awaitingMaker.find({c->second.region, name});
    if (w != awaitingMaker.end()) {
      std::erase(w->second, t.client);
      if (w->second.empty()) awaitingMaker.erase(w);
    }
    if (!c->second.dropped) Refuse(c->second, proto::OpOf<proto::JoinRoom>(), proto::kGameNotFound, WhyNot(DirectoryStatus::NotFound, name));
  }
  // Clients gone while they waited leave nothing behind.
  for (auto it = awaitingMaker.begin(); it != awaitingMaker.end();) {
    std::erase_if(it->second, [&](ClientId id) { return !clients.count(id); });
    it = it->second.empty() ? awaitingMaker.erase(it) : std::next(it);
  }
}

bool RoomServer::Impl::RandomThroughDirectory(Client& c) {
  SeatClaim claim = directory->ClaimRandomSeat(c.region, c.build);
  if (claim.status == DirectoryStatus::Unavailable) return false;  // this server's own rooms only
  if (claim.status != DirectoryStatus::Ok) {
    Refuse(c, proto::OpOf<proto::JoinRandom>(), proto::kNoMatch, "No match found");
    return true;
  }
  if (claim.room.server != self.id) {
    SendRedirect(c, claim.room.server, claim.room.name, claim.token, false, {});
    return true;
  }
  Room* r = FindRoom(c.region, claim.room.name);
  if (!r) {
    AwaitMaker(c, proto::JoinRoom{claim.room.name, claim.token});  // placed here, its maker on the way
    return true;
  }
  directory->ConsumeSeat(c.region, r->name, claim.token, static_cast<int>(r->players.size()) + 1);
  Enter(c, *r, nullptr);
  return true;
}

bool RoomServer::Impl::ListThroughDirectory(Client& c, std::vector<proto::RoomInfo>& out) {
  auto listed = directory->ListRooms(c.region, opt.maxListedRooms);
  if (!directory->available()) return false;
  for (const DirectoryRoom& r : listed)
    if (r.visible) out.push_back(proto::RoomInfo{r.name, false, r.players, r.maxPlayers, r.open, r.visible});
  return true;
}

void RoomServer::Impl::PublishToDirectory(const proto::ChatMessage& m) {
  if (directory) directory->Publish(DirectoryChat{self.id, m.channel, m.sender, m.text});
}

}  // namespace server
