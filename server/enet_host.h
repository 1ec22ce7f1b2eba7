#pragma once
// The room server on a UDP port through ENet: channel 0 reliable ordered (calls, room
// operations), channel 1 unreliable sequenced (state streams). One host per port.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/datagram_hold.h"
#include "server/room_server.h"

struct _ENetEvent;

namespace server {

/// Whether a plain UDP socket can bind `bindAddress`:`port`, so no other socket (of this or
/// another process) holds it.
bool UdpPortFree(const std::string& bindAddress, std::uint16_t port);

class EnetServerHost {
 public:
  /// Binds `bindAddress`:`port` (port 0 picks a free one) with room for
  /// `options.maxConnections` peers; null with `error` on failure. With `sharePort`, hosts
  /// of this process bind one port together and the kernel spreads new connections among
  /// them, each client's datagrams always to the same host (SO_REUSEPORT); check first with
  /// UdpPortFree that no other process holds it.
  static std::unique_ptr<EnetServerHost> Create(const std::string& bindAddress, std::uint16_t port,
                                                ServerOptions options, std::string& error, bool sharePort = false);
  ~EnetServerHost();

  /// The bound port.
  std::uint16_t port() const { return port_; }
  /// Runs the logic's due timers; when a tick is due (`now` in seconds, after sleeping up to
  /// `timeoutMs` towards it) reads every waiting packet, hands it to the logic and sends what
  /// it produced, one datagram per peer where it fits. Without a tick: waits in the socket up
  /// to `timeoutMs` and answers at once.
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
  /// Peers dropped because too much waited for them, and stream packets skipped for it.
  std::uint64_t slowPeersDropped() const { return slowDropped_; }
  std::uint64_t streamsSkipped() const { return streamsSkipped_; }
  /// Peers dropped, furthest behind first, because all peers together had too much waiting.
  std::uint64_t budgetPeersDropped() const { return budgetDropped_; }
  /// Connections that had not said hello displaced by new ones when no slot was free, and
  /// datagrams of such connections dropped for claiming more than a hello's worth of memory.
  std::uint64_t silentDisplaced() const;
  std::uint64_t silentDatagramsDropped() const;
  /// Connects put off to a later pass by the connect rate bound (each time), and the most
  /// taken on in one pass.
  std::uint64_t connectsDeferred() const;
  std::size_t mostConnectsInAPass() const;
  /// The fraction of the last load window (a quarter second) the host spent working rather
  /// than waiting; past `admitBusyFraction` new rooms are refused.
  double busyFraction() const;
  /// Changes `admitBusyFraction` from the next load window on.
  void SetAdmitBusy(double fraction);
  /// Datagrams and their UDP payload bytes in each direction since the start, as they crossed
  /// the socket (sent: after each peer's were merged).
  struct Traffic {
    std::uint64_t datagramsIn = 0, bytesIn = 0, datagramsOut = 0, bytesOut = 0;
  };
  Traffic traffic() const;
  /// Bytes the transport holds for all peers together now.
  std::size_t queuedBytesTotal() const;
  /// Datagrams ENet wrote and those that left after a peer's were merged.
  const DatagramHoldStats& datagrams() const;

 private:
  EnetServerHost() = default;
  void Send();
  // Adds a pass's work (from `workStart`, steady seconds) to the load window; at its end
  // judges whether the server is full.
  void Account(double workStart);
  // Disconnects the peer with the most waiting for it (the logic is told by the caller); 0
  // when no peer has anything waiting.
  ClientId DropFurthestBehind();
  void Read(double now, int waited, _ENetEvent& first);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<RoomServer> logic_;
  std::uint16_t port_ = 0;
  std::uint64_t sendFailures_ = 0, slowDropped_ = 0, streamsSkipped_ = 0, budgetDropped_ = 0;
  std::function<double()> clock_;
  double lastNow_ = 0;
};

}  // namespace server
