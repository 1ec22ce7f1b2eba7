#pragma once
// The directory every server of one deployment shares: which servers are alive, which rooms
// each holds, seats taken in them, and the global chat lines that cross servers. The room
// server asks it on lobby requests only (listing, joining, making rooms), never per message.
// Implementations: in-process (workers of one binary) and Redis (many machines).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

/// One live server as the directory lists it.
struct DirectoryServer {
  std::string id;       // unique per process and worker
  std::string address;  // "HOST:PORT" clients are sent to
  std::string build;    // empty: any
  std::vector<std::string> regions;  // empty: every region
  int rooms = 0, players = 0;        // its load
  // False for an entry host: it takes players in and places every room on a server that
  // holds rooms, so nobody sends players to it for a room.
  bool holdsRooms = true;
};

/// One room as the directory records it. `players` counts the seats its holder has given
/// (inactive players keep theirs); seats promised to players on their way come on top.
struct DirectoryRoom {
  std::string region, name, build, server;
  bool visible = true, open = true;
  int players = 0, maxPlayers = 0;
  std::uint64_t order = 0;  // creation order across servers: random joins take the oldest
};

enum class DirectoryStatus { Ok, NotFound, Taken, Full, Closed, BuildMismatch, Unavailable };

/// A seat held for one player until its holder takes them in (or it expires).
struct SeatClaim {
  DirectoryStatus status = DirectoryStatus::Unavailable;
  DirectoryRoom room;
  std::string token;
};

/// A global chat line on its way between servers; `origin` is the server that took it.
struct DirectoryChat {
  std::string origin, channel, sender, text;
};

class Directory {
 public:
  virtual ~Directory() = default;

  /// Registers or renews `self` and the rooms it holds (each record's expiry renewed, its
  /// counts and flags written). A server that stops renewing is gone within a few seconds,
  /// its rooms with it.
  virtual DirectoryStatus Heartbeat(const DirectoryServer& self, const std::vector<DirectoryRoom>& rooms) = 0;
  /// Takes `serverId` and its rooms out at once (a clean stop).
  virtual void Withdraw(const std::string& serverId) = 0;
  /// The live servers.
  virtual std::vector<DirectoryServer> Servers() = 0;

  /// Records a new room; Taken when a room of that region and name exists on any server.
  /// Fills `order` in.
  virtual DirectoryStatus CreateRoom(DirectoryRoom& room) = 0;
  /// Writes the room's counts and flags (its holder calls it as players come and go).
  virtual DirectoryStatus UpdateRoom(const DirectoryRoom& room) = 0;
  virtual void RemoveRoom(const std::string& region, const std::string& name) = 0;
  virtual std::vector<DirectoryRoom> ListRooms(const std::string& region, std::size_t most) = 0;
  /// The room's record (NotFound in `status` when there is none).
  virtual SeatClaim FindRoom(const std::string& region, const std::string& name) = 0;

  /// Holds a seat in the named room in one atomic step: of two claims racing for the last
  /// seat exactly one gets it.
  virtual SeatClaim ClaimSeat(const std::string& region, const std::string& name, const std::string& build) = 0;
  /// The same for the oldest open, visible room of the region and build with a free seat.
  virtual SeatClaim ClaimRandomSeat(const std::string& region, const std::string& build) = 0;
  /// The holder takes in the player a claim was for and now counts `playersAfter` seats; true
  /// once per live token.
  virtual bool ConsumeSeat(const std::string& region, const std::string& name, const std::string& token,
                           int playersAfter) = 0;

  /// Sends a global chat line to every other server.
  virtual DirectoryStatus Publish(const DirectoryChat& line) = 0;
  /// Lines other servers published since the last call (never `selfId`'s own).
  virtual std::vector<DirectoryChat> TakeChat(const std::string& selfId) = 0;

  /// Whether the last request reached the directory.
  virtual bool available() const = 0;
};

/// Seconds a server's and its rooms' records live without a heartbeat.
inline constexpr int kDirectoryTtlSeconds = 3;
/// Seconds a claimed seat waits for its player.
inline constexpr int kSeatHoldSeconds = 10;

}  // namespace server
