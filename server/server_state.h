#pragma once
// The server's internal state, shared by its source files (not part of the library's interface).
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/room_cache.h"
#include "server/room_server.h"

namespace server {

namespace proto = net::proto;

/// The calls only a view's owner / the room host may make, as a build's hello named them.
/// One copy is shared by every connection and room of the same lists.
struct CallRules {
  enum : std::uint8_t { Owner = 1, Host = 2 };
  /// Owner and/or Host for each restricted call: one lookup tells both.
  std::unordered_map<std::string, std::uint8_t> only;
};

struct Room;

struct Client {
  ClientId id = 0;
  std::string address;  // empty for in-process links
  bool greeted = false;
  bool dropped = false;
  bool kicked = false;  // dropped by the server: leaves its room for good, keeps no seat
  std::string region, userId, nickName, build;
  std::shared_ptr<const CallRules> rules;
  bool inLobby = false;
  double lobbyListAt = -1e9;  // when the last full lobby list went out
  bool lobbyListDue = false;  // one was asked for since and waits for its timer
  Room* room = nullptr;       // the room it plays in, or null
  std::int32_t actor = 0;
  double offences = 0, offencesAt = 0;
  double tokens = 0, tokensAt = 0;
  double chatTokens = 0, chatTokensAt = 0;
  double roomChatTokens = -1, roomChatTokensAt = 0;  // -1: a full bucket at the first line
  std::set<std::string> channels;
  // Outgoing packets per channel; the last one of each is the one being filled.
  std::vector<std::vector<std::uint8_t>> out[2];
  std::size_t outUsed[2] = {0, 0};  // packets of out[] in use (the rest keep their memory)
  bool pending = false;              // in the server's list of clients with output waiting
  // A join of a room placed here whose maker has not arrived yet; it waits until `awaitingUntil`.
  std::optional<proto::JoinRoom> awaiting;
  double awaitingUntil = 0;
};

struct Player {
  std::int32_t actor = 0;
  std::string nickName, userId, secret;
  ClientId client = 0;
  Client* conn = nullptr;  // the connection while active (clients never move in their map)
  bool active = true;
  double expires = 0;  // when inactive
};

/// Rooms are keyed by region and name, each its own field: no name can reach another key.
using RoomKey = std::pair<std::string, std::string>;

struct Room {
  Room(std::size_t maxCached, std::size_t maxCachedBytes) : cache(maxCached, maxCachedBytes) {}
  RoomKey key;
  std::uint64_t id = 0;
  std::string name, region, build;
  std::shared_ptr<const CallRules> rules;  // from the creator's hello; joiners share its build
  ClientId creator = 0;
  std::string creatorAddress;
  proto::RoomOptions options;
  std::map<std::int32_t, Player> players;  // by actor number
  std::int32_t nextActor = 1;
  std::int32_t host = 0;
  std::int32_t level = -1;
  RoomCache cache;
  std::uint64_t order = 0;  // creation order, for random joins
  bool listedJoinable = false;  // in the random-join index

  int ActiveCount() const;
  proto::RoomInfo Info() const;
  Player* ByActor(std::int32_t a);
};

/// Something due at a time: a connection's hello deadline, an inactive player's expiry, a
/// lobby list asked for too soon after the last, a join waiting for its room's maker.
struct Timer {
  double at = 0;
  enum Kind : std::uint8_t { Hello, Expiry, LobbyList, AwaitRoom } kind = Hello;
  ClientId client = 0;
  std::uint64_t room = 0;
  std::int32_t actor = 0;
  bool operator>(const Timer& o) const { return at > o.at; }
};

}  // namespace server
