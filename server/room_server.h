#pragma once
// The room server's logic: packets in, packets out, no sockets. The same logic runs behind
// the in-process transport and the ENet host. Time is passed in (seconds), never read.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/protocol/codec.h"
#include "net/protocol/messages.h"

namespace server {

using ClientId = std::uint32_t;

struct ServerOptions {
  /// Region codes served; empty accepts any region a client names.
  std::vector<std::string> regions;
  /// Template names clients may instantiate ("NetTemplates/PlayerManager"; a bare last part
  /// like "PlayerManager" matches too). Empty accepts any name.
  std::vector<std::string> templateNames;
  net::proto::Limits limits;
  /// Messages a client may send per second on average, and in one burst.
  double ratePerSecond = 3000;
  double rateBurst = 6000;
  /// Offences (malformed, refused, flooding) before a client is disconnected; they halve
  /// every `offenceHalfLife` seconds so a rare slip is forgiven.
  double maxOffences = 12;
  double offenceHalfLife = 10;
  std::size_t chatHistory = 100;
  /// Where the server's log lines go (room created/closed, refusals, kicks).
  std::function<void(const std::string&)> log;
};

struct ServerStats {
  std::uint64_t packets = 0;
  std::uint64_t messages = 0;
  std::uint64_t relayed = 0;    // messages written to peers
  std::uint64_t malformed = 0;  // undecodable packets or messages
  std::uint64_t refused = 0;    // well-formed but not allowed
  std::uint64_t flooded = 0;    // dropped over the rate cap
  std::uint64_t kicked = 0;
  std::uint64_t roomsCreated = 0;
  std::uint64_t roomsClosed = 0;
};

class RoomServer {
 public:
  explicit RoomServer(ServerOptions options = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// A transport accepted a new peer.
  void OnConnect(ClientId id, double now);
  /// One packet from a peer.
  void OnPacket(ClientId id, const std::uint8_t* data, std::size_t size, double now);
  /// The peer is gone; it stays in its room as an inactive player for the room's time-to-live.
  void OnDisconnect(ClientId id, double now);
  /// Expires players whose time-to-live is over.
  void Tick(double now);

  using PacketSink = std::function<void(ClientId, net::proto::Channel, std::vector<std::uint8_t>&&)>;
  /// Hands every queued packet to `sink`, each peer's messages batched per channel.
  void Flush(const PacketSink& sink);
  /// Peers the server has dropped (after a kick message); the transport should disconnect them
  /// once their last packets went out.
  std::vector<ClientId> TakeDisconnects();

  const ServerStats& stats() const;
  std::size_t roomCount() const;
  std::size_t clientCount() const;
  /// Names of the open rooms (tests and the binary's status line).
  std::vector<std::string> RoomNames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
