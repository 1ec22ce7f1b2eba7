#include "server/enet_host.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <cmath>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/connection_screen.h"
#include "server/datagram_hold.h"

namespace server {

namespace {
// What ENet holds for one peer slot, and the sum over all slots it counts into.
struct Backlog {
  std::size_t bytes = 0;
  std::size_t* total = nullptr;
};
void QueuedPacketFreed(ENetPacket* packet) {
  if (!packet->userData) return;
  auto* b = static_cast<Backlog*>(packet->userData);
  b->bytes -= packet->dataLength;
  *b->total -= packet->dataLength;
}
// A pass reads at most this many batches of datagrams (ENet takes 256 a batch) before the
// logic's timers and the tick get their turn.
constexpr int kReceiveBatches = 128;
// What a joiner may be sent at once besides a room's replay: its lobby list and answers.
constexpr std::size_t kListAllowance = 256 * 1024;
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;
// Seconds a new connection keeps its slot before a newcomer may displace it if it has not
// said hello: a hello comes one round trip after the connect.
constexpr double kSilentGrace = 1.0;
// The core's load is judged over windows this long (seconds of the steady clock).
constexpr double kLoadWindow = 0.25;
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The host's bandwidth is never limited, and its peers hear so when they connect. After any
// peer came or went ENet would tell every peer again, at its next once-a-second throttle: a
// reliable command to each and an acknowledgement back from each, a pass of several times the
// usual work every second while players arrive.
int ServiceHost(ENetHost* host, ENetEvent* ev, enet_uint32 timeoutMs) {
  host->recalculateBandwidthLimits = 0;
  return enet_host_service(host, ev, timeoutMs);
}

// The screen of the host being serviced on this thread: ENet's intercept hook has no
// pointer of its own to carry.
thread_local ConnectionScreen* tScreen = nullptr;
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
  return tScreen && tScreen->host() == host && tScreen->Drop() ? 1 : 0;
}
struct Screening {
  explicit Screening(ConnectionScreen* s) : previous(tScreen) { tScreen = s; }
  ~Screening() { tScreen = previous; }
  ConnectionScreen* previous;
};
}  // namespace

struct EnetServerHost::Impl {
  ENetHost* host = nullptr;
  // Bytes of packets ENet holds for each peer slot (until sent, or acknowledged when
  // reliable) and for all of them; ENet frees a packet through QueuedPacketFreed.
  std::vector<Backlog> queued;
  std::size_t queuedTotal = 0;
  std::size_t maxQueued = 0, maxQueuedTotal = 0;
  Backlog& QueuedFor(ENetPeer* p) { return queued[static_cast<std::size_t>(p - host->peers)]; }
  std::unique_ptr<DatagramHold> hold;
  std::unordered_map<ClientId, ENetPeer*> peers;  // looked up for every packet a flush sends
  ClientId nextId = 1;
  double tickPeriod = 0, nextTick = 0;
  std::function<void(const std::string&)> log;
  std::unique_ptr<ConnectionScreen> screen;
  // Time spent working (not waiting for the tick or the socket) in the current load window.
  double admitBusy = 0.75;
  double windowStart = -1, windowWork = 0, busy = 0;
  std::uint64_t datagramsIn = 0, bytesIn = 0;
};

namespace {
void InitEnet() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}
bool Resolve(const std::string& bindAddress, std::uint16_t port, ENetAddress& addr, std::string& error) {
  InitEnet();
  addr.host = ENET_HOST_ANY;
  addr.port = port;
  if (bindAddress.empty() || enet_address_set_host(&addr, bindAddress.c_str()) == 0) return true;
  error = "cannot resolve \"" + bindAddress + "\"";
  return false;
}
// Binds the host's socket (ENet made it unbound) to a port other sockets of this process may
// share: the kernel keeps each client's datagrams to one of them, by its address and port.
bool BindShared(ENetHost* host, const ENetAddress& addr) {
  int one = 1;
  if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) return false;
  if (enet_socket_bind(host->socket, &addr) != 0) return false;
  return enet_socket_get_address(host->socket, &host->address) == 0;
}
}  // namespace

bool UdpPortFree(const std::string& bindAddress, std::uint16_t port) {
  ENetAddress addr;
  std::string error;
  if (!Resolve(bindAddress, port, addr, error)) return false;
  ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (probe == ENET_SOCKET_NULL) return false;
  bool free = enet_socket_bind(probe, &addr) == 0;
  enet_socket_destroy(probe);
  return free;
}

std::unique_ptr<EnetServerHost> EnetServerHost::Create(const std::string& bindAddress, std::uint16_t port,
                                                       ServerOptions options, std::string& error, bool sharePort) {
  ENetAddress addr;
  if (!Resolve(bindAddress, port, addr, error)) return nullptr;
  // ENet walks every peer slot on each pass: size the host to what is allowed, not its maximum.
  std::size_t slots = std::clamp<std::size_t>(options.maxConnections, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  ENetHost* host = enet_host_create(sharePort ? nullptr : &addr, slots, 2, 0, 0);
  if (host && sharePort && !BindShared(host, addr)) {
    enet_host_destroy(host);
    host = nullptr;
  }
  if (!host) {
    error = "cannot bind UDP port " + std::to_string(port);
    return nullptr;
  }
  // Bigger packets would be reassembled only to be refused by the decoder.
  host->maximumPacketSize = options.limits.maxPacketBytes;
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  // Between ticks datagrams wait in the socket: a small buffer drops them under load.
  int got = 0;
  socklen_t len = sizeof got;
  if (getsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &got, &len) == 0 && got < kSocketBufferBytes && options.log)
    options.log("UDP receive buffer is " + std::to_string(got) + " bytes, not the " +
                std::to_string(kSocketBufferBytes) + " asked for (raise net.core.rmem_max): under load datagrams "
                "that wait for a tick may be lost");
  ENetAddress bound;
  enet_socket_get_address(host->socket, &bound);
  std::unique_ptr<EnetServerHost> h(new EnetServerHost());
  h->impl_ = std::make_unique<Impl>();
  h->impl_->host = host;
  h->impl_->hold = std::make_unique<DatagramHold>(host->socket);
  h->impl_->queued.assign(host->peerCount, Backlog{0, &h->impl_->queuedTotal});
  h->impl_->maxQueued = std::max(options.maxQueuedBytesPerPeer, options.maxCachedBytesPerRoom + kListAllowance);
  // One peer's whole allowance (a joiner's replay burst) never passes the budget by itself.
  h->impl_->maxQueuedTotal = std::max(options.maxQueuedBytesTotal, 2 * h->impl_->maxQueued);
  // ENet's own bound on a peer's unfinished incoming reliable data is 32 MiB.
  host->maximumWaitingData = std::max(options.maxQueuedBytesPerPeer, 2 * options.limits.maxPacketBytes);
  h->impl_->tickPeriod = options.tickHz > 0 ? 1.0 / options.tickHz : 0;
  h->impl_->log = options.log;
  h->impl_->admitBusy = options.admitBusyFraction;
  h->port_ = bound.port;
  std::size_t perAddress = options.maxConnectionsPerAddress;
  double helloTimeout = options.helloTimeout;
  double connectRate = options.connectsPerSecond;
  // A hello with its call lists at their limits fits with room to spare.
  std::size_t helloBytes = std::max<std::size_t>(64 * 1024, 2 * (options.maxCallNameBytes + 8 * options.maxCallNames));
  h->logic_ = std::make_unique<RoomServer>(std::move(options));
  EnetServerHost* self = h.get();
  ConnectionScreen::Hooks hooks;
  hooks.greeted = [self](ENetPeer* p) {
    auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(p->data));
    return id && self->logic_->Greeted(id);
  };
  hooks.displace = [self](ENetPeer* p) {
    if (auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(p->data))) {
      self->impl_->peers.erase(id);
      self->logic_->OnDisconnect(id, self->lastNow_);
    }
    p->data = nullptr;
    enet_peer_disconnect_now(p, 0);
  };
  hooks.refused = [self](const std::string& reason, const std::string& address) {
    self->logic_->refusals().Count(reason, address, self->lastNow_);
  };
  hooks.now = [self] { return self->lastNow_; };
  hooks.inject = [self](std::uint32_t host, std::uint16_t port, std::vector<std::uint8_t>&& bytes) {
    self->impl_->hold->Inject(host, port, std::move(bytes));
  };
  hooks.connectionsFrom = [self](const std::string& address) { return self->logic_->ConnectionsFrom(address); };
  hooks.wasInjected = [self] { return self->impl_->hold->lastWasInjected(); };
  hooks.connectRate = [self, connectRate] { return self->logic_->full() ? connectRate / 4 : connectRate; };
  h->impl_->screen =
      std::make_unique<ConnectionScreen>(host, perAddress, helloBytes, std::min(kSilentGrace, helloTimeout), std::move(hooks));
  // ENet's own count agrees with the screen's, which comes first and logs what it refuses.
  if (perAddress > 0) host->duplicatePeers = perAddress;
  host->intercept = Intercept;
  return h;
}

EnetServerHost::~EnetServerHost() {
  if (!impl_) return;
  impl_->hold.reset();  // what it holds leaves before the socket closes
  if (impl_->host) enet_host_destroy(impl_->host);
}

const DatagramHoldStats& EnetServerHost::datagrams() const { return impl_->hold->stats(); }
std::uint64_t EnetServerHost::silentDisplaced() const { return impl_->screen->displaced(); }
std::uint64_t EnetServerHost::silentDatagramsDropped() const { return impl_->screen->ungreetedDropped(); }
std::uint64_t EnetServerHost::connectsDeferred() const { return impl_->screen->connectsDeferred(); }
std::size_t EnetServerHost::mostConnectsInAPass() const { return impl_->screen->mostConnectsInAPass(); }
std::size_t EnetServerHost::queuedBytesTotal() const { return impl_->queuedTotal; }

double EnetServerHost::UntilTick(double now) const { return std::max(0.0, impl_->nextTick - now); }

void EnetServerHost::Service(int timeoutMs, double now) {
  Screening screening(impl_->screen.get());
  if (impl_->tickPeriod <= 0) {
    // No tick: wait in the socket and answer what came at once. The hold is on while waiting,
    // so datagrams read ahead by the last pass come first and nothing waits behind them.
    impl_->hold->Begin();
    impl_->screen->BeginPass(now);
    ENetEvent ev;
    int wait = impl_->hold->readAhead() > 0 ? 0 : std::max(0, timeoutMs);
    lastNow_ = now;
    int got = ServiceHost(impl_->host, &ev, static_cast<enet_uint32>(wait));
    double workStart = SteadySeconds();
    if (clock_ && wait > 0) now = clock_();
    lastNow_ = now;
    Read(now, got, ev);
    logic_->Tick(now);
    Send();
    impl_->hold->Release();
    Account(workStart);
    return;
  }
  // With a tick, datagrams wait in the socket until it is due and are read all at once: read
  // as they come, every read makes ENet walk every peer twice and answer each datagram with
  // an acknowledgement of its own. Held, a peer's acknowledgements leave in its tick datagram.
  if (timeoutMs > 0) {
    double wait = std::min(timeoutMs / 1000.0, UntilTick(now));
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    if (clock_) now = clock_();
  }
  if (now < impl_->nextTick) {
    logic_->Tick(now);
    return;
  }
  double workStart = SteadySeconds();
  impl_->hold->Begin();
  impl_->screen->BeginPass(now);
  lastNow_ = now;
  ENetEvent ev;
  Read(now, ServiceHost(impl_->host, &ev, 0), ev);
  logic_->Tick(now);
  // The next tick keeps the rhythm, but a late pass does not cause a burst of ticks.
  impl_->nextTick = std::max(impl_->nextTick + impl_->tickPeriod, now);
  Send();
  impl_->hold->Release();
  Account(workStart);
}

void EnetServerHost::Account(double workStart) {
  Impl& m = *impl_;
  m.datagramsIn += m.host->totalReceivedPackets;
  m.bytesIn += m.host->totalReceivedData;
  m.host->totalReceivedPackets = m.host->totalReceivedData = 0;
  double end = SteadySeconds();
  if (m.windowStart < 0) m.windowStart = workStart;
  m.windowWork += end - workStart;
  if (end - m.windowStart < kLoadWindow) return;
  m.busy = std::min(1.0, m.windowWork / (end - m.windowStart));
  m.windowStart = end;
  m.windowWork = 0;
  if (m.admitBusy >= 1) return;
  // Saturated when the core works nearly all the time (ticks overrun and run back to back) or
  // the peers' backlog grows towards its budget; taken again well below, so it does not flap.
  bool full = logic_->full() ? m.busy > 0.75 * m.admitBusy || m.queuedTotal > m.maxQueuedTotal / 4
                             : m.busy > m.admitBusy || m.queuedTotal > m.maxQueuedTotal / 2;
  logic_->SetFull(full);
}

double EnetServerHost::busyFraction() const { return impl_->busy; }
void EnetServerHost::SetAdmitBusy(double fraction) { impl_->admitBusy = fraction; }

EnetServerHost::Traffic EnetServerHost::traffic() const {
  // ENet's own counters are 32 bits: taken into ours after every pass (see Account).
  const DatagramHoldStats& d = impl_->hold->stats();
  return Traffic{impl_->datagramsIn + impl_->host->totalReceivedPackets, impl_->bytesIn + impl_->host->totalReceivedData,
                 d.sent, d.sentBytes};
}

void EnetServerHost::Read(double now, int waited, ENetEvent& ev) {
  for (int batch = 0; waited > 0;) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        char ip[64] = {0};
        enet_address_get_host_ip(&ev.peer->address, ip, sizeof ip);
        ClientId id = impl_->nextId++;
        if (!logic_->OnConnect(id, now, ip)) {
          ev.peer->data = nullptr;
          enet_peer_disconnect_now(ev.peer, 0);
          break;
        }
        ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        impl_->peers[id] = ev.peer;
        // ENet would drop unreliable packets when a peer's round trip varies, as it does with
        // clients that hold their acknowledgements for their next frame's data; the host skips
        // streams itself when a peer falls behind (Send).
        enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
        if (id) logic_->OnPacket(id, ev.packet->data, ev.packet->dataLength, now);
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto id = static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
        if (id) {
          impl_->peers.erase(id);
          logic_->OnDisconnect(id, now);
        }
        ev.peer->data = nullptr;
        break;
      }
      default:
        break;
    }
    waited = enet_host_check_events(impl_->host, &ev);
    // More may wait in the socket: read it until it is dry (bounded per pass). An event in
    // hand is always handled: a dropped one would lose a connect or leak a packet. ENet ends
    // its read at each connect, so each costs another read and its two walks of every slot:
    // what the connect rate bounds.
    if (waited <= 0 && ++batch < kReceiveBatches) waited = ServiceHost(impl_->host, &ev, 0);
  }
}

void EnetServerHost::Send() {
  std::vector<ClientId> slow, overBudget;
  logic_->Flush([&](ClientId id, net::proto::Channel ch, std::vector<std::uint8_t>&& bytes) {
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) return;
    Backlog& queued = impl_->QueuedFor(it->second);
    bool reliable = ch == net::proto::Channel::Reliable;
    // A peer that does not take what it is sent would hold the server's memory without end.
    if (queued.bytes + bytes.size() > impl_->maxQueued) {
      if (slow.empty() || slow.back() != id) slow.push_back(id);
      return;
    }
    if (!reliable && queued.bytes > impl_->maxQueued / 2) {
      ++streamsSkipped_;
      return;
    }
    // Many such peers together: the one furthest behind goes first, until this packet fits.
    while (impl_->queuedTotal + bytes.size() > impl_->maxQueuedTotal) {
      ClientId victim = DropFurthestBehind();
      if (!victim) break;
      overBudget.push_back(victim);
      if (victim == id) return;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet) {
      packet->userData = &queued;
      packet->freeCallback = QueuedPacketFreed;
      queued.bytes += packet->dataLength;
      impl_->queuedTotal += packet->dataLength;
    }
    if (packet && enet_peer_send(it->second, static_cast<enet_uint8>(ch), packet) == 0) return;
    // A refused packet is still ours to free.
    if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
    if (sendFailures_++ == 0 || (sendFailures_ & (sendFailures_ - 1)) == 0)
      if (impl_->log)
        impl_->log("send of " + std::to_string(bytes.size()) + " bytes to client " + std::to_string(id) +
                   " refused by the transport (" + std::to_string(sendFailures_) + " so far)");
  });
  // The logic hears of the peers the budget dropped once its flush is over.
  for (ClientId id : overBudget) logic_->OnDisconnect(id, lastNow_);
  for (ClientId id : slow) {
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) continue;
    ++slowDropped_;
    if (impl_->log)
      impl_->log("client " + std::to_string(id) + " dropped: " + std::to_string(impl_->QueuedFor(it->second).bytes) +
                 " bytes wait for it (at most " + std::to_string(impl_->maxQueued) + "), it does not keep up");
    ENetPeer* peer = it->second;
    peer->data = nullptr;
    impl_->peers.erase(it);
    enet_peer_disconnect_now(peer, 0);  // frees what waited for it
    logic_->OnDisconnect(id, lastNow_);
  }
  for (ClientId id : logic_->TakeDisconnects()) {
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) continue;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, 0);
    impl_->peers.erase(it);
  }
  enet_host_flush(impl_->host);
}

ClientId EnetServerHost::DropFurthestBehind() {
  auto worst = impl_->peers.end();
  std::size_t most = 0;
  for (auto it = impl_->peers.begin(); it != impl_->peers.end(); ++it)
    if (std::size_t b = impl_->QueuedFor(it->second).bytes; b > most || (b == most && b > 0 && it->first < worst->first))
      most = b, worst = it;  // ties: the oldest connection, whatever the map's order
  if (worst == impl_->peers.end()) return 0;
  ClientId id = worst->first;
  ++budgetDropped_;
  if (impl_->log)
    impl_->log("client " + std::to_string(id) + " dropped: " + std::to_string(most) +
               " bytes wait for it, the most of any peer, and all peers together passed " +
               std::to_string(impl_->maxQueuedTotal) + " bytes; it does not keep up");
  ENetPeer* peer = worst->second;
  peer->data = nullptr;
  impl_->peers.erase(worst);
  enet_peer_disconnect_now(peer, 0);  // frees what waited for it, and takes it off the sum
  return id;
}

void EnetServerHost::Shutdown() {
  Screening screening(impl_->screen.get());
  for (auto& [id, peer] : impl_->peers) {
    peer->data = nullptr;
    enet_peer_disconnect_later(peer, 0);
  }
  impl_->peers.clear();
  enet_host_flush(impl_->host);
  // Give the disconnects a moment to leave.
  ENetEvent ev;
  for (int i = 0; i < 10 && enet_host_service(impl_->host, &ev, 10) >= 0;)
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    else ++i;
}

}  // namespace server
