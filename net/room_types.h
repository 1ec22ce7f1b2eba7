#pragma once
// The room service's plain types as the game sees them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/value.h"
#include "net/protocol/messages.h"

namespace engine { class GameObject; }

namespace net {

class NetworkView;

/// Who receives a remote call. All and AllBuffered run on the sender inside the call.
enum class RemoteTarget { All, AllBuffered, Others, OthersBuffered, Host };

/// Options of a room the client creates.
struct RoomOptions {
  int maxPlayers = 0;  // 0: no limit
  bool isVisible = true;
  bool isOpen = true;
  int playerTtl = 0;  // milliseconds a player who left stays inactive; -1: forever
};

/// A room as the lobby lists it.
struct RoomInfo {
  std::string name;
  bool removedFromList = false;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
};

/// A player of the current room.
struct Player {
  int actorNumber = 0;
  std::string nickName;
  bool isLocal = false;
  bool isInactive = false;
};

/// The current room.
struct Room {
  std::string name;
  int playerCount = 0;  // active players
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  int playerTtl = 0;
};

/// Failure codes of room operations (OnCreateRoomFailed, OnJoinRoomFailed, OnJoinRandomFailed).
namespace codes {
inline constexpr int kNameTaken = proto::kNameTaken;
inline constexpr int kRoomFull = proto::kGameFull;
inline constexpr int kRoomClosed = proto::kGameClosed;
inline constexpr int kRoomNotFound = proto::kGameNotFound;
inline constexpr int kNoMatch = proto::kNoMatch;
inline constexpr int kBuildMismatch = proto::kBuildMismatch;
inline constexpr int kInvalidOperation = proto::kInvalidOperation;
}  // namespace codes

enum class DisconnectCause { None, ClientDisconnect, ConnectFailed, ServerTimeout, DisconnectByServer, ProtocolMismatch };

/// Where the client connects. A region with no address uses the embedded server, when the
/// client has one (RoomClient::UseEmbeddedServer).
struct RoomSettings {
  std::string fixedRegion = "eu";
  /// Region code ("eu", "ru", "us", "asia") to "host:port".
  std::map<std::string, std::string> regionAddresses;
  /// Seconds without an answer before a connection attempt gives up (ENet).
  double connectTimeout = 5;
};

/// A request the server refused (a chat line too long, a call sent too fast).
struct Refusal {
  int code = 0;
  std::string message;
};

/// A line of a global chat channel.
struct ChatLine {
  std::string channel, sender, text;
};

/// What the instantiation callback learns.
struct InstantiateInfo {
  std::vector<engine::Value> data;
  int senderActor = 0;
  NetworkView* view = nullptr;  // the root's view
};

}  // namespace net
