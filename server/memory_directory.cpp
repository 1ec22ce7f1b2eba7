// The in-process directory: maps under one lock. Chat lines wait in a bounded queue per
// reader; seats held for players on their way expire like the Redis directory's.
#include "server/memory_directory.h"

#include <chrono>
#include <deque>
#include <set>

#include "server/seat_token.h"

namespace server {

namespace {
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Chat lines kept for one reader that has not come for them yet.
constexpr std::size_t kChatBacklog = 1000;
constexpr double kSweepEvery = 0.05;  // seconds
}  // namespace

// Has no lock of its own: the directory's methods hold mutex_ while they touch anything here.
struct MemoryDirectory::State {
  struct Server {
    DirectoryServer info;
    double expires = 0;
  };
  struct Room {
    DirectoryRoom info;
    std::map<std::string, double> seats;  // token -> expiry
    double expires = 0;
  };
  std::map<std::string, Server> servers;
  // Keyed by region, then name, so the rooms of one region lie side by side and lower_bound with
  // an empty name finds the first.
  std::map<std::pair<std::string, std::string>, Room> rooms;
  // Last number given to a room; a lower number means the room was recorded earlier.
  std::uint64_t order = 0;
  // Heartbeat makes a reader's queue and Withdraw removes it; the sweep leaves the queues alone.
  std::map<std::string, std::deque<DirectoryChat>> chatFor;  // per reader

  double nextSweep = 0;
  // Walking every record on each request would make a join cost more the more rooms there
  // are, with every worker waiting on the lock: records live seconds, so a sweep every
  // kSweepEvery is soon enough (a clean stop sweeps at once).
  void Expire(double now, bool force = false) {
    if (!force && now < nextSweep) return;
    nextSweep = now + kSweepEvery;
    // Servers go first, because a room is also dropped when its server has no record left.
    for (auto it = servers.begin(); it != servers.end();) it = it->second.expires < now ? servers.erase(it) : std::next(it);
    for (auto it = rooms.begin(); it != rooms.end();) {
      Room& r = it->second;
      if (r.expires < now || !servers.count(r.info.server)) {
        it = rooms.erase(it);
        continue;
      }
      for (auto s = r.seats.begin(); s != r.seats.end();) s = s->second < now ? r.seats.erase(s) : std::next(s);
      ++it;
    }
  }
  // Holds a seat if the room allows it. Held seats count as taken: with 3 players, 1 held seat and
  // a maximum of 4, the answer is Full. The room's record is filled in whatever the status, and a
  // token is made only after the other checks pass.
  SeatClaim Claim(Room& r, const std::string& build, double now, double hold) {
    SeatClaim c;
    c.room = r.info;
    if (r.info.build != build) c.status = DirectoryStatus::BuildMismatch;
    else if (!r.info.open) c.status = DirectoryStatus::Closed;
    else if (r.info.players + static_cast<int>(r.seats.size()) >= r.info.maxPlayers) c.status = DirectoryStatus::Full;
    else if ((c.token = NewSeatToken()).empty()) c.status = DirectoryStatus::Unavailable;
    else {
      r.seats[c.token] = now + hold;
      c.status = DirectoryStatus::Ok;
    }
    return c;
  }
};

MemoryDirectory::MemoryDirectory(double ttlSeconds, double seatHoldSeconds)
    : ttl_(ttlSeconds), hold_(seatHoldSeconds), state_(std::make_unique<State>()) {}
MemoryDirectory::~MemoryDirectory() = default;

// Renews the server and its rooms for another ttl_ seconds. A room unknown here is added, which
// brings back one that had expired; a room recorded under another server is skipped, and the
// result is still Ok.
DirectoryStatus MemoryDirectory::Heartbeat(const DirectoryServer& self, const std::vector<DirectoryRoom>& rooms) {
  std::lock_guard lock(mutex_);
  double now = Now();
  state_->Expire(now);
  state_->servers[self.id] = State::Server{self, now + ttl_};
  // Leaves an existing queue as it is, so lines already waiting survive the heartbeat.
  state_->chatFor.try_emplace(self.id);
  for (const DirectoryRoom& r : rooms) {
    auto [it, fresh] = state_->rooms.try_emplace({r.region, r.name});
    if (fresh) it->second.info.order = ++state_->order;
    else if (it->second.info.server != self.id) continue;
    // The caller's copy may carry another order, so the recorded one is kept and the room does not
    // lose its place.
    std::uint64_t order = it->second.info.order;
    it->second.info = r;
    it->second.info.order = order;
    it->second.expires = now + ttl_;
  }
  return DirectoryStatus::Ok;
}

void MemoryDirectory::Withdraw(const std::string& serverId) {
  std::lock_guard lock(mutex_);
  state_->servers.erase(serverId);
  state_->chatFor.erase(serverId);
  // With the server's record gone, a forced sweep removes its rooms now rather than at the next
  // timed sweep.
  state_->Expire(Now(), true);
}

std::vector<DirectoryServer> MemoryDirectory::Servers() {
  std::lock_guard lock(mutex_);
  state_->Expire(Now());
  std::vector<DirectoryServer> out;
  for (auto& [id, s] : state_->servers) out.push_back(s.info);
  return out;
}

// The first to record a region and name gets it; later callers get Taken and change nothing. The
// holder must have sent a heartbeat before, or the next sweep drops the room for want of a server.
DirectoryStatus MemoryDirectory::CreateRoom(DirectoryRoom& room) {
  std::lock_guard lock(mutex_);
  double now = Now();
  state_->Expire(now);
  auto [it, fresh] = state_->rooms.try_emplace({room.region, room.name});
  if (!fresh) return DirectoryStatus::Taken;
  // Written back to the caller as well as stored.
  room.order = ++state_->order;
  it->second.info = room;
  it->second.expires = now + ttl_;
  // The holder's load counts the room at once, so rooms placed before its next heartbeat
  // spread over the servers.
  if (auto holder = state_->servers.find(room.server); holder != state_->servers.end()) {
    ++holder->second.info.rooms;
    holder->second.info.players += room.players;
  }
  return DirectoryStatus::Ok;
}

// Changes a room only for the server that holds it. The expiry is not extended; that takes a
// heartbeat.
DirectoryStatus MemoryDirectory::UpdateRoom(const DirectoryRoom& room) {
  std::lock_guard lock(mutex_);
  auto it = state_->rooms.find({room.region, room.name});
  if (it == state_->rooms.end() || it->second.info.server != room.server) return DirectoryStatus::NotFound;
  std::uint64_t order = it->second.info.order;
  it->second.info = room;
  it->second.info.order = order;
  return DirectoryStatus::Ok;
}

// Held seats go with the record, so their tokens can no longer be consumed.
void MemoryDirectory::RemoveRoom(const std::string& region, const std::string& name) {
  std::lock_guard lock(mutex_);
  state_->rooms.erase({region, name});
}

std::vector<DirectoryRoom> MemoryDirectory::ListRooms(const std::string& region, std::size_t most) {
  std::lock_guard lock(mutex_);
  state_->Expire(Now());
  std::vector<DirectoryRoom> out;
  for (auto it = state_->rooms.lower_bound({region, ""}); it != state_->rooms.end() && it->first.first == region; ++it) {
    if (out.size() >= most) break;
    DirectoryRoom r = it->second.info;
    // Counts held seats in the returned copy only: 2 players and 1 held seat are listed as 3,
    // while the record stays at 2.
    r.players += static_cast<int>(it->second.seats.size());
    out.push_back(r);
  }
  return out;
}

// Looks without holding a seat, and reports the recorded player count without held seats.
SeatClaim MemoryDirectory::FindRoom(const std::string& region, const std::string& name) {
  std::lock_guard lock(mutex_);
  state_->Expire(Now());
  SeatClaim c;
  auto it = state_->rooms.find({region, name});
  if (it == state_->rooms.end()) {
    c.status = DirectoryStatus::NotFound;
    return c;
  }
  c.status = DirectoryStatus::Ok;
  c.room = it->second.info;
  return c;
}

SeatClaim MemoryDirectory::ClaimSeat(const std::string& region, const std::string& name, const std::string& build) {
  std::lock_guard lock(mutex_);
  double now = Now();
  state_->Expire(now);
  auto it = state_->rooms.find({region, name});
  if (it == state_->rooms.end()) {
    SeatClaim c;
    c.status = DirectoryStatus::NotFound;
    return c;
  }
  // Claim does not look at `visible`, so a hidden room can be joined by its name.
  return state_->Claim(it->second, build, now, hold_);
}

// Picks the earliest recorded room that fits, not a random one: of two rooms with orders 3 and 7,
// the first is filled before the second gets anyone. The filters match the checks in Claim, so
// after them only a missing token can make it fail.
SeatClaim MemoryDirectory::ClaimRandomSeat(const std::string& region, const std::string& build) {
  std::lock_guard lock(mutex_);
  double now = Now();
  state_->Expire(now);
  State::Room* best = nullptr;
  for (auto it = state_->rooms.lower_bound({region, ""}); it != state_->rooms.end() && it->first.first == region; ++it) {
    State::Room& r = it->second;
    if (!r.info.visible || !r.info.open || r.info.build != build) continue;
    if (r.info.players + static_cast<int>(r.seats.size()) >= r.info.maxPlayers) continue;
    if (!best || r.info.order < best->info.order) best = &r;
  }
  if (!best) {
    SeatClaim c;
    c.status = DirectoryStatus::NotFound;
    return c;
  }
  return state_->Claim(*best, build, now, hold_);
}

// Turns a held seat into a player, once per token. It does not sweep, so it checks the seat's
// expiry itself.
bool MemoryDirectory::ConsumeSeat(const std::string& region, const std::string& name, const std::string& token,
                                  int playersAfter) {
  std::lock_guard lock(mutex_);
  auto it = state_->rooms.find({region, name});
  if (it == state_->rooms.end()) return false;
  auto seat = it->second.seats.find(token);
  if (seat == it->second.seats.end() || seat->second < Now()) return false;
  it->second.seats.erase(seat);
  // Set under the same lock that frees the seat, so the newcomer is not counted twice: 2 players
  // and 1 held seat become 3 players and none held.
  it->second.info.players = playersAfter;
  return true;
}

DirectoryStatus MemoryDirectory::Publish(const DirectoryChat& line) {
  std::lock_guard lock(mutex_);
  for (auto& [reader, queue] : state_->chatFor) {
    if (reader == line.origin) continue;
    // A full queue loses its oldest line, so a reader that stays away gets the newest 1000.
    if (queue.size() >= kChatBacklog) queue.pop_front();
    queue.push_back(line);
  }
  return DirectoryStatus::Ok;
}

// Hands over the waiting lines and empties the queue but keeps it, so later lines still arrive. A
// reader that has sent no heartbeat has no queue and gets nothing.
std::vector<DirectoryChat> MemoryDirectory::TakeChat(const std::string& selfId) {
  std::lock_guard lock(mutex_);
  auto it = state_->chatFor.find(selfId);
  if (it == state_->chatFor.end()) return {};
  std::vector<DirectoryChat> out(it->second.begin(), it->second.end());
  it->second.clear();
  return out;
}

}  // namespace server
