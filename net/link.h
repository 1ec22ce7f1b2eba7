#pragma once
// The room client's line to a server: the transport it goes through, the queues of messages
// in and out, the ping and the server's clock. The session opens and closes it; every part
// of the room client sends through it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol/transport.h"
#include "net/room_types.h"

namespace engine { class World; }

namespace net {

struct ClientStats {
  std::uint64_t sent = 0, received = 0, malformed = 0, dropped = 0, held = 0;
};

class Link {
 public:
  /// The world's link (its room client is made on first use).
  static Link& Of(engine::World& world);
  explicit Link(engine::World& world);
  ~Link();
  /// The build name a hello carries: a digest of the game's remote-call table.
  static std::string BuildName();

  RoomSettings& settings() { return settings_; }
  /// Links to an in-process server, made at each connection to a region with no address.
  using EmbeddedServer = std::function<std::unique_ptr<ClientTransport>(engine::World&)>;
  /// Installs the embedded server (the app's wiring does; clients that should meet share one).
  /// Without it, connecting to a region with no address fails.
  void UseEmbeddedServer(EmbeddedServer connect) { embedded_ = std::move(connect); }
  /// Wraps every transport this client connects through from now on (a recording taps it).
  using TransportWrapper = std::function<std::unique_ptr<ClientTransport>(std::unique_ptr<ClientTransport>)>;
  void WrapTransports(TransportWrapper wrap) { wrap_ = std::move(wrap); }
  /// Uses this transport for the next connection (tests).
  void UseTransport(std::unique_ptr<ClientTransport> transport) { nextTransport_ = std::move(transport); }

  /// Round trip to the server in milliseconds (0 before the first measurement).
  int GetPing() const { return ping_; }
  /// The server's clock, seconds.
  double serverTime() const;
  const ClientStats& stats() const { return stats_; }
  /// The reason code of the kick that ended the last connection; none while connected, or
  /// when it ended otherwise.
  std::optional<proto::KickReason> lastKick() const { return lastKick_; }

 private:
  friend class RoomClient;
  friend class RoomSession;
  friend class Replication;
  friend class LevelSync;
  friend class ChatChannels;

  /// Opens the transport for the settings' region (or the one given to UseTransport); false
  /// with `error` set when there is none.
  bool Open(std::string& error);
  /// Goes on through `next` (a redirect): what was still queued for the old server is dropped.
  /// Callers flush first (RoomClient::OnNetworkFlush), as for Close.
  void MoveTo(std::unique_ptr<ClientTransport> next);
  bool open() const { return transport_ != nullptr; }
  /// Ends the link (the server sees a disconnect).
  void Close();
  /// Forgets the link and everything queued (the link is gone already).
  void Drop();
  void Send(proto::Message m);
  /// An answer to this client, dispatched at the next step 4.
  void Post(proto::Message m) { inbox_.push_back(std::move(m)); }
  /// Reads what arrived into the inbox.
  void Poll(double now);
  bool lost() const { return transport_ && transport_->state() == LinkState::Disconnected; }
  std::string lostReason() const { return transport_ ? transport_->disconnectReason() : std::string(); }
  /// Sends the outbox (and a ping when one is due and `ping` allows).
  void Flush(double now, bool ping);
  void OnPong(const proto::Pong& m);
  /// The server's clock at the welcome.
  void OnWelcome(const proto::Welcome& m);

  engine::World& world_;
  RoomSettings settings_;
  EmbeddedServer embedded_;
  TransportWrapper wrap_;
  std::unique_ptr<ClientTransport> transport_, nextTransport_;
  /// A local room with no server: nothing is sent.
  bool offline_ = false;
  std::deque<proto::Message> inbox_;
  std::vector<proto::Message> outbox_;
  std::optional<proto::KickReason> lastKick_;
  double lastPing_ = -1e9, serverTimeOffset_ = 0;
  int ping_ = 0;
  ClientStats stats_;
};

}  // namespace net
