#pragma once
// Looks at every datagram the ENet host reads before ENet does (its intercept hook), so that
// connections are refused before they take a slot and silent ones cost a fixed small amount:
// - a connect from an address that holds its limit of slots is dropped;
// - a connect when no slot is free displaces a connection that has not said hello (one that
//   did, in a room or the lobby, is never displaced): the oldest of the address holding the
//   most such, if that is more than the newcomer's address holds, so one who floods from a
//   few addresses displaces only their own; and never one younger than a grace time, so a
//   connection has the time to say hello before the next newcomer takes its slot;
// - a connection that has not said hello may not make ENet hold more than a hello's worth of
//   incoming data for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace server {

class ConnectionScreen {
 public:
  struct Hooks {
    /// Whether the connection on this slot said hello (asked until it did).
    std::function<bool(_ENetPeer*)> greeted;
    /// Takes the connection off the slot for a new one.
    std::function<void(_ENetPeer*)> displace;
    /// A connect refused, with its reason (one of the server's fixed texts) and address.
    std::function<void(const std::string& reason, const std::string& address)> refused;
    /// The host's clock (seconds).
    std::function<double()> now;
  };
  /// `perAddress` (0: none) caps an address's slots; `ungreetedBytes` what ENet may hold for
  /// a connection before its hello; `grace` the seconds a new connection is not displaced.
  ConnectionScreen(_ENetHost* host, std::size_t perAddress, std::size_t ungreetedBytes, double grace, Hooks hooks);
  /// True: drop the datagram the host just read (host->receivedData).
  bool Drop();
  _ENetHost* host() const { return host_; }
  /// Datagrams of connections that had not said hello dropped for what ENet held for them.
  std::uint64_t ungreetedDropped() const { return ungreetedDropped_; }
  std::uint64_t displaced() const { return displaced_; }

 private:
  bool ScreenConnect(std::uint32_t connectId);
  _ENetPeer* SilentToDisplace(std::uint32_t newcomer, double now);
  bool ScreenUngreeted(_ENetPeer* peer, std::size_t commandsAt);
  _ENetHost* host_;
  std::size_t perAddress_, ungreetedBytes_;
  double grace_;
  Hooks hooks_;
  // Per slot: when its connection's connect came and whether it said hello.
  std::vector<double> since_;
  std::vector<bool> greeted_;
  struct Silent {
    std::size_t count = 0;
    _ENetPeer* oldest = nullptr;  // past the grace time
  };
  std::unordered_map<std::uint32_t, Silent> silentByAddress_;  // reused by each choice
  std::uint64_t ungreetedDropped_ = 0, displaced_ = 0;
};

}  // namespace server
