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
//   incoming data for it;
// - connects are taken on at a bounded rate, as each costs ENet and the screen a walk of every
//   slot: the rest wait for a later pass, in the order they came (a client's repeat of one
//   waiting is dropped), at most an address's limit of them from one address and as many as
//   the host has slots in all; past that they are dropped, and the client's retry comes later.
//   Only those whose turn has come are handed back to the host: waiting costs nothing a pass.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    /// Hands a connect whose turn came to the host, to be read first in this pass.
    std::function<void(std::uint32_t host, std::uint16_t port, std::vector<std::uint8_t>&& bytes)> inject;
    /// The datagram the host just read is one handed back by `inject`.
    std::function<bool()> wasInjected;
    /// Connects taken on per second now (0: no bound).
    std::function<double()> connectRate;
    /// Connections from an address the server has taken on (not those still in the handshake).
    std::function<std::size_t(const std::string& address)> connectionsFrom;
  };
  /// `perAddress` (0: none) caps an address's slots; `ungreetedBytes` what ENet may hold for
  /// a connection before its hello; `grace` the seconds a new connection is not displaced.
  ConnectionScreen(_ENetHost* host, std::size_t perAddress, std::size_t ungreetedBytes, double grace, Hooks hooks);
  /// At the start of each service pass: the connects whose turn has come go to the host.
  void BeginPass(double now);
  /// True: drop the datagram the host just read (host->receivedData).
  bool Drop();
  _ENetHost* host() const { return host_; }
  /// Datagrams of connections that had not said hello dropped for what ENet held for them.
  std::uint64_t ungreetedDropped() const { return ungreetedDropped_; }
  std::uint64_t displaced() const { return displaced_; }
  /// Connects put off to a later pass, and the most taken on in one pass.
  std::uint64_t connectsDeferred() const { return connectsDeferred_; }
  std::size_t connectsWaiting() const { return waiting_.size(); }
  std::size_t mostConnectsInAPass() const { return mostInAPass_; }

 private:
  bool ScreenConnect(std::uint32_t connectId);
  /// Whether a connect from the socket may be looked at in this pass; when not it waits or
  /// is dropped.
  bool ConnectTurn(std::uint32_t connectId);
  void Refill(double now);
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
  // The connects' rate bound: tokens, when they were counted, and this pass's connects.
  double tokens_ = 0, tokensAt_ = -1;
  std::size_t inThisPass_ = 0, mostInAPass_ = 0;
  std::uint64_t connectsDeferred_ = 0;
  struct Waiting {
    std::uint32_t host;
    std::uint16_t port;
    std::uint32_t connectId;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Waiting> waiting_;
  std::unordered_map<std::uint32_t, std::size_t> waitingByAddress_;
  std::unordered_set<std::uint64_t> waitingKeys_;  // address, port and connect id, mixed
};

}  // namespace server
