#pragma once
// An in-process room server with its links: the client's embedded server, and the transport
// tests use. Every link can delay, jitter and lose packets per direction, on the clients' clock
// and with its own seeded random source, so a run is the same every time.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/protocol/transport.h"
#include "server/room_server.h"

namespace server {

/// How one direction of a link misbehaves. Lost reliable packets arrive late (as if resent),
/// never out of order; lost unreliable packets are gone.
struct LinkConditions {
  double latency = 0;  // seconds, one way
  double jitter = 0;   // seconds, uniform in [-jitter, +jitter]
  double loss = 0;     // probability 0-1
};

class LocalServer : public std::enable_shared_from_this<LocalServer> {
 public:
  explicit LocalServer(ServerOptions options = {}, std::uint64_t seed = 1);
  ~LocalServer();

  /// A new client link with the given conditions on the way up (to the server) and down.
  std::unique_ptr<net::ClientTransport> Connect(LinkConditions up = {}, LinkConditions down = {});
  /// A new link for a client whose clock reads `clientNow`: the server meets it at that time
  /// (its hello deadline runs from there), as a server over the network meets a client when
  /// its connection arrives, however long the server sat idle before.
  std::unique_ptr<net::ClientTransport> ConnectAt(double clientNow, LinkConditions up = {}, LinkConditions down = {});
  /// Delivers what is due by `now` to the server and queues its answers; links call it.
  void Pump(double now);

  RoomServer& logic() { return server_; }
  /// Conditions for links made from now on.
  LinkConditions defaultUp, defaultDown;

 private:
  friend class LocalLink;
  struct InFlight {
    double due;
    std::uint64_t order;
    net::Packet packet;
  };
  struct LinkState_ {
    ClientId id = 0;
    LinkConditions up, down;
    std::vector<InFlight> toServer, toClient;
    double lastReliableUp = 0, lastReliableDown = 0;
    bool open = true, kicked = false;
  };
  double Due(const LinkConditions& c, double now, net::proto::Channel ch, double& lastReliable, bool& lost);
  void Close(ClientId id);

  RoomServer server_;
  std::mt19937_64 rng_;
  std::vector<std::shared_ptr<LinkState_>> links_;
  ClientId nextId_ = 1;
  std::uint64_t order_ = 0;
  double now_ = 0;
};

}  // namespace server
