#pragma once
// The room service's wire messages, shared by the client and the server. A packet is a batch:
// the protocol tag byte followed by one or more encoded messages (see codec.h).
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/value.h"

namespace net::proto {

/// Bumped whenever a message's layout changes; the server refuses other versions at hello.
inline constexpr std::int32_t kProtocolVersion = 7;

/// Views of scene content use ids below this; each actor owns [actor * kViewsPerActor, +kViewsPerActor).
inline constexpr std::int32_t kViewsPerActor = 1000;

/// Which queue a message travels on: reliable ordered, or unreliable sequenced (state streams).
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

/// Who receives a remote call besides (for All) the sender itself.
enum class RpcTarget : std::uint8_t { All, AllBuffered, Others, OthersBuffered, Host };

/// Codes of failed room operations.
enum ErrorCode : std::int32_t {
  kOk = 0,
  kNameTaken = 32766,
  kGameFull = 32765,
  kGameClosed = 32764,
  kGameNotFound = 32758,
  kNoMatch = 32760,
  kBuildMismatch = 32762,
  kInvalidOperation = -2,
  kInvalidArgument = -6,
  kLimitReached = 32750,  // a server limit (rooms, cache, subscriptions) is reached
  kRateLimited = 32751,   // asked too often; try again later
  kNotAllowed = 32752,    // the sender may not do this (not the host, say)
  kServerFull = 32753,    // the server's core is saturated: no new rooms for now
  kUnavailable = 32754,   // a service the request needs (the room directory) cannot be reached
};

/// Why the server ended a connection. Version: the hello's protocol version is not the
/// server's (last, so the codes before it keep their numbers). Clients tell causes apart by
/// these codes alone; a kick's text is for the log.
enum class KickReason : std::uint8_t { Protocol, Malformed, Flooding, ServerStopping, Limit, Version };

struct RoomOptions {
  std::int32_t maxPlayers = 0;  // 0: the server's maximum
  bool visible = true;
  bool open = true;
  std::int32_t playerTtlMs = 0;  // how long a player who left stays inactive; -1: the server's maximum
};

struct RoomInfo {
  std::string name;
  bool removed = false;
  std::int32_t playerCount = 0;
  std::int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
};

struct PlayerInfo {
  std::int32_t actor = 0;
  std::string nickName;
  bool active = true;
};

// Client to server.
/// `build` names the game's remote-call table (a digest); rooms only mix equal builds.
/// `ownerCalls` / `hostCalls` name the remote calls only a view's owner / the room host may
/// make, so the server can drop the others' before relaying them.
struct Hello {
  std::int32_t version = kProtocolVersion;
  std::string region, userId, nickName, build;
  std::vector<std::string> ownerCalls, hostCalls;
};
struct JoinLobby {};
struct CreateRoom { std::string name; RoomOptions options; };
/// `secret` is the one the server issued when this player first joined the room (empty for a
/// first join); only it lets a player take back their inactive actor.
struct JoinRoom { std::string name; std::string secret; };
struct JoinRandom {};
struct LeaveRoom { bool inactive = true; };
struct SetNickName { std::string nickName; };
struct SetHost { std::int32_t actor = 0; };
struct LoadLevel { std::int32_t buildIndex = -1; };
struct Ping { double clientTime = 0; };

// Server to client.
struct Welcome { double serverTime = 0; };
struct Kick { KickReason reason = KickReason::Protocol; std::string text; };
struct RoomList { bool full = false; std::vector<RoomInfo> rooms; };
struct OpFailed { std::int32_t op = 0; std::int32_t code = 0; std::string message; };
/// A refused room chat line comes back to its sender in the refusal's message, after this mark,
/// so the sender can tell which of its lines did not go out.
inline constexpr char kRefusedLineMark = '\n';
struct JoinedRoom {
  std::string name;
  RoomOptions options;
  std::int32_t actor = 0;
  std::int32_t host = 0;
  std::int32_t level = -1;
  bool rejoined = false;
  std::vector<PlayerInfo> players;
  std::string secret;  // for this player alone: proves a later rejoin
};
struct PlayerEntered { PlayerInfo player; };
struct PlayerLeft { std::int32_t actor = 0; bool inactive = false; };
struct PlayerNick { std::int32_t actor = 0; std::string nickName; };
struct HostChanged { std::int32_t actor = 0; };
struct LeftRoom {};
struct Pong { double clientTime = 0; double serverTime = 0; };

// Both ways: the sender field is set by the server when it relays.
struct Instantiate {
  std::int32_t sender = 0;
  std::string templateName;
  engine::Vector3 position;
  engine::Quaternion rotation;
  std::int32_t group = 0;
  std::int32_t firstViewId = 0;
  std::int32_t viewCount = 0;
  std::vector<engine::Value> data;
  // Laid out by the room's host for the level: it belongs to the room (whoever is host), not
  // to the sender, and stays when the sender leaves.
  bool roomObject = false;
};
struct Destroy { std::int32_t sender = 0; std::int32_t viewId = 0; };
struct Rpc {
  std::int32_t sender = 0;
  std::int32_t viewId = 0;
  std::string method;
  RpcTarget target = RpcTarget::All;
  std::vector<engine::Value> args;
};
struct Stream { std::int32_t sender = 0; std::int32_t viewId = 0; std::uint32_t seq = 0; std::vector<engine::Value> values; };
struct LevelLoaded { std::int32_t buildIndex = -1; };

// Global chat channels.
struct ChatSubscribe { std::string channel; std::int32_t history = 0; };
struct ChatUnsubscribe { std::string channel; };
struct ChatPublish { std::string channel; std::string text; };
struct ChatMessage { std::string channel; std::string sender; std::string text; };

/// Server to client: the room asked for lives on another server. The client connects to
/// `address` by itself and, once welcomed, joins `room` there bringing `token` (the seat held
/// for it), or makes the room there when `create` is set.
struct Redirect {
  std::string address;
  std::string room;
  std::string token;
  bool create = false;
  RoomOptions options;
};

using Message = std::variant<Hello, JoinLobby, CreateRoom, JoinRoom, JoinRandom, LeaveRoom, SetNickName, SetHost,
                             LoadLevel, Ping, Welcome, Kick, RoomList, OpFailed, JoinedRoom, PlayerEntered, PlayerLeft,
                             PlayerNick, HostChanged, LeftRoom, Pong, Instantiate, Destroy, Rpc, Stream, LevelLoaded,
                             ChatSubscribe, ChatUnsubscribe, ChatPublish, ChatMessage, Redirect>;

template <class T, class V> struct IndexIn;
template <class T, class... Ts> struct IndexIn<T, std::variant<Ts...>> {
  static constexpr std::int32_t value = [] {
    std::int32_t i = 0, found = -1;
    ((std::is_same_v<T, Ts> ? (found = i, ++i) : ++i), ...);
    return found;
  }();
};
/// Operation numbers reported in OpFailed.op: the index of the request in Message.
template <class T> constexpr std::int32_t OpOf() { return IndexIn<T, Message>::value; }

/// The channel a message travels on.
inline Channel ChannelOf(const Message& m) {
  return std::holds_alternative<Stream>(m) ? Channel::Unreliable : Channel::Reliable;
}

}  // namespace net::proto
