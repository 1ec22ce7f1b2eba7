#pragma once
// The room server on a UDP port through ENet: channel 0 reliable ordered (calls, room
// operations), channel 1 unreliable sequenced (state streams). One host per port.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/room_server.h"

namespace server {

class EnetServerHost {
 public:
  /// Binds `bindAddress`:`port` (port 0 picks a free one) with room for
  /// `options.maxConnections` peers; null with `error` on failure.
  static std::unique_ptr<EnetServerHost> Create(const std::string& bindAddress, std::uint16_t port,
                                                ServerOptions options, std::string& error);
  ~EnetServerHost();

  /// The bound port.
  std::uint16_t port() const { return port_; }
  /// Waits up to `timeoutMs` for traffic, hands every packet to the logic and runs its due
  /// timers; when a tick is due (`now` in seconds) sends what it produced, one flush per peer.
  void Service(int timeoutMs, double now);
  /// A clock (seconds) Service reads again after waiting, so the tick is not late by the wait.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  /// Seconds from `now` to the next tick's sends (0 when due).
  double UntilTick(double now) const;
  /// Tells every peer the server stops, sends it and closes the connections.
  void Shutdown();
  RoomServer& logic() { return *logic_; }
  /// Packets ENet refused to send (too big, peer gone); each is freed and logged.
  std::uint64_t sendFailures() const { return sendFailures_; }

 private:
  EnetServerHost() = default;
  void Send();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<RoomServer> logic_;
  std::uint16_t port_ = 0;
  std::uint64_t sendFailures_ = 0;
  std::function<double()> clock_;
};

}  // namespace server
