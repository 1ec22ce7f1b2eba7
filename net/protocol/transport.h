#pragma once
// What the room client needs of a connection to the room server: packets out per channel,
// packets in, a connection state. In-process and ENet transports implement it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol/messages.h"

namespace net {

struct Packet {
  proto::Channel channel = proto::Channel::Reliable;
  std::vector<std::uint8_t> bytes;
};

enum class LinkState { Connecting, Connected, Disconnected };

class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  /// Queues one packet; it leaves at the next Flush.
  virtual void Send(proto::Channel channel, std::vector<std::uint8_t> bytes) = 0;
  /// Sends what was queued (once per frame).
  virtual void Flush(double now) = 0;
  /// Appends the packets that arrived by `now` (seconds on the world's clock).
  virtual void Poll(double now, std::vector<Packet>& in) = 0;
  virtual LinkState state() const = 0;
  /// Why the link ended, when it did.
  virtual std::string disconnectReason() const { return {}; }
  /// Ends the link (the server sees a disconnect).
  virtual void Close() = 0;
  /// The transport's own round-trip estimate in milliseconds, when it keeps one.
  virtual std::optional<int> RoundTripMs() const { return std::nullopt; }
};

}  // namespace net
