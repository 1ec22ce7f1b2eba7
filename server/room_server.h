#pragma once
// The room server's logic: packets in, packets out, no sockets. The same logic runs behind
// the in-process transport and the ENet host. Time is passed in (seconds), never read.
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/protocol/codec.h"
#include "net/protocol/messages.h"
#include "server/refusal_log.h"
#include "server/directory.h"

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
  /// What a call on a view that does not exist counts as: views go away while calls on them
  /// are in flight, so a few are honest; thousands a second are not.
  double unknownViewOffence = 0.1;

  // Connections.
  /// How often the UDP host sends: each peer gets at most one flush (one datagram when it
  /// fits) per tick. Waiting for the tick costs up to 1/tickHz of latency (half on average);
  /// past what one tick's work takes, ticks run back to back and batch more. 250 costs the
  /// same CPU as 120 at half the wait. 0: a pass whenever datagrams come (least latency, but
  /// the core never rests and each peer gets a datagram per message at light load).
  double tickHz = 250;
  /// Peers the transport accepts at once (the ENet host's size; at most 4095).
  std::size_t maxConnections = 1024;
  /// Connections from one address at once (0: no limit; in-process links have no address).
  std::size_t maxConnectionsPerAddress = 32;
  /// Bytes the UDP host may hold for one peer (queued or sent and not yet acknowledged): a
  /// peer that falls this far behind is dropped, and past half of it its streams are skipped.
  /// Never below a room's replay cache plus a lobby list, which a joiner gets at once. The
  /// same bounds what a peer's unfinished reliable packets may hold on the way in.
  std::size_t maxQueuedBytesPerPeer = 2 * 1024 * 1024;
  /// Bytes the UDP host may hold for all peers together: past it the peer furthest behind
  /// is dropped first. Never below twice one peer's bound, so one joiner alone never passes it.
  std::size_t maxQueuedBytesTotal = 256 * 1024 * 1024;
  /// Seconds a new connection has to say hello before it is dropped.
  double helloTimeout = 5;
  /// New connections the UDP host takes on per second (a quarter of it while new rooms are
  /// refused), at most a hundredth of a second's worth in one pass: a connect costs a walk of
  /// every slot, so an arrival burst is spread over ticks rather than stalling one. Connects
  /// past it wait for a later pass (at most an address's connection limit each); past that
  /// they are dropped and the client's retry comes later. 0: no bound.
  double connectsPerSecond = 1000;
  /// Names in a hello's owner-only plus host-only call lists, and their bytes together.
  std::size_t maxCallNames = 512;
  std::size_t maxCallNameBytes = 16 * 1024;

  // Rooms.
  /// Open rooms in all, created by one connection, and created from one address.
  std::size_t maxRooms = 5000;
  std::size_t maxRoomsPerConnection = 4;
  std::size_t maxRoomsPerAddress = 64;
  /// The most players a room may hold; a room asking for 0 or more gets this.
  std::int32_t maxPlayersPerRoom = 4;
  /// The longest time-to-live of a player who left (ms); -1 or more asked for gets this.
  std::int32_t maxPlayerTtlMs = 60000;
  /// Highest actor number; past it numbers of players gone for good are reused. Every
  /// actor's view range must fit a 32-bit id.
  std::int32_t maxActorNumber = INT32_MAX / net::proto::kViewsPerActor - 1;
  /// Rooms one lobby answer lists at most.
  std::size_t maxListedRooms = 500;
  /// Room, region and chat channel names: bytes at most (and never control characters).
  std::size_t maxNameBytes = 64;
  /// Nicknames longer than this are cut (at a character boundary).
  std::size_t maxNickBytes = 64;
  /// A room's replay cache (instantiations, buffered calls, scene removals): entries and bytes.
  std::size_t maxCachedPerRoom = 2000;
  std::size_t maxCachedBytesPerRoom = 1024 * 1024;
  /// A message the server relays may be at most this big once encoded.
  std::size_t maxRelayedBytes = 32 * 1024;

  // Global chat.
  std::size_t chatHistory = 100;  // messages kept per channel
  std::size_t maxChatChannels = 64;
  std::size_t maxChatSubscriptions = 8;  // per connection
  std::size_t maxChatTextBytes = 500;
  double chatRatePerSecond = 2;  // publishes per connection, on average and in a burst
  double chatBurst = 8;
  /// Remote calls that carry a player's chat line to the room (the in-room chat): each
  /// connection may send them at roomChatRatePerSecond on average and roomChatBurst at once,
  /// each line at most maxChatTextBytes plus a nickname; the rest is refused, so one player's
  /// flood never pushes the others' lines away.
  std::vector<std::string> roomChatCalls = {"RPC_AddNewMessage"};
  double roomChatRatePerSecond = 2;
  double roomChatBurst = 8;

  /// What a chat line refused for coming too fast counts as (one too long counts 1).
  double chatFloodOffence = 0.25;

  // Admission.
  /// New rooms are refused ("servers are full, try again") while the UDP host's core works
  /// more than this fraction of the time, or its peers' backlog passes half its budget, so the
  /// rooms it has keep their latency; they are taken again below three quarters of it.
  /// 1 or more: never refused.
  double admitBusyFraction = 0.75;

  /// Where the server's log lines go (room created/closed, refusals, kicks).
  std::function<void(const std::string&)> log;
};

/// The reasons refusals are counted under.
inline const std::string kRefusedPerAddress = "connections refused: over the limit per address";
inline const std::string kDroppedBeforeHello = "connections dropped before hello";
inline const std::string kRefusedFull = "connections refused: no slot free and none to displace";
inline const std::string kRefusedWaiting = "connects dropped: too many waiting for their turn";
inline const std::string kDisplacedSilent = "connections displaced before hello, for a new one";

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
  std::uint64_t limited = 0;  // requests refused at a limit (rooms, cache, chat, connections)
  std::uint64_t refusedFull = 0;  // new rooms refused while the server was full
};

class RoomServer {
 public:
  explicit RoomServer(ServerOptions options = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// A transport accepted a new peer from `address` (empty for in-process links). False: over
  /// the per-address limit, and the transport should drop the peer at once.
  bool OnConnect(ClientId id, double now, const std::string& address = {});
  /// One packet from a peer.
  void OnPacket(ClientId id, const std::uint8_t* data, std::size_t size, double now);
  /// The peer is gone; it stays in its room as an inactive player for the room's time-to-live.
  void OnDisconnect(ClientId id, double now);
  /// Runs what is due by `now`: players whose time-to-live is over, connections that never
  /// said hello. Costs nothing when nothing is due.
  void Tick(double now);

  using PacketSink = std::function<void(ClientId, net::proto::Channel, std::vector<std::uint8_t>&&)>;
  /// Hands every queued packet to `sink`, each peer's messages batched per channel.
  void Flush(const PacketSink& sink);
  /// Peers the server has dropped (after a kick message); the transport should disconnect them
  /// once their last packets went out.
  std::vector<ClientId> TakeDisconnects();

  /// Shares rooms, seats and global chat with the other servers of `directory`. `self.id`
  /// names this server there; it is also the address ("HOST:PORT") clients are sent to when
  /// their room lives here.
  void UseDirectory(std::shared_ptr<Directory> directory, DirectoryServer self);
  /// Takes this server and its rooms out of the directory at once (a clean stop).
  void LeaveDirectory();

  const ServerStats& stats() const;
  /// Refusals counted by reason and address (connections over a limit, dropped before
  /// hello); the transport counts its own there too.
  RefusalLog& refusals();
  /// While full, new rooms are refused (the transport tells when its core is saturated).
  void SetFull(bool full);
  bool full() const;
  /// Whether the connection said hello (false for one unknown).
  bool Greeted(ClientId id) const;
  /// Connections from `address` that the server has taken on.
  std::size_t ConnectionsFrom(const std::string& address) const;
  std::size_t roomCount() const;
  std::size_t clientCount() const;
  /// Names of the open rooms (tests and the binary's status line).
  std::vector<std::string> RoomNames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
