#pragma once
// The server's internal state, shared by its source files (not part of the library's interface).
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/room_server.h"

namespace server {

namespace proto = net::proto;

struct Client {
  ClientId id = 0;
  bool greeted = false;
  bool dropped = false;
  std::string region, userId, nickName, build;
  std::set<std::string> ownerCalls, hostCalls;
  bool inLobby = false;
  std::string room;  // empty when not in a room
  std::int32_t actor = 0;
  double offences = 0, offencesAt = 0;
  double tokens = 0, tokensAt = 0;
  std::set<std::string> channels;
  // Outgoing packets per channel; the last one of each is the one being filled.
  std::vector<std::vector<std::uint8_t>> out[2];
};

struct Player {
  std::int32_t actor = 0;
  std::string nickName, userId;
  ClientId client = 0;
  bool active = true;
  double expires = 0;  // when inactive; < 0: never
};

/// An entry of a room's replay cache: an instantiation, or a buffered call, or a destroyed
/// scene view, kept encoded (with its sender set) for joiners.
struct CacheEntry {
  enum Kind { Instantiation, BufferedCall, SceneDestroy } kind;
  std::int32_t owner = 0;          // instantiations: the creator
  std::int32_t firstView = 0, viewCount = 0;  // instantiations: their ids; calls: the view in firstView
  std::vector<std::uint8_t> bytes;
};

struct Room {
  std::string name, region, build;
  std::set<std::string> ownerCalls, hostCalls;  // from the creator's hello; joiners share its build
  proto::RoomOptions options;
  std::map<std::int32_t, Player> players;  // by actor number
  std::int32_t nextActor = 1;
  std::int32_t host = 0;
  std::int32_t level = -1;
  std::vector<CacheEntry> cache;
  std::uint64_t order = 0;  // creation order, for random joins

  int ActiveCount() const;
  proto::RoomInfo Info() const;
  Player* ByActor(std::int32_t a);
  /// The instantiation holding `viewId`, or null.
  CacheEntry* RecordOf(std::int32_t viewId);
};

}  // namespace server
