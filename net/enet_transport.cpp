#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "net/client_transports.h"

namespace net {

namespace {
void InitEnet() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}

// ENet answers what it reads with acknowledgements in the same service call: a datagram of
// their own for every datagram the server sent. The link takes them off the peer as ENet reads
// (its intercept hook runs before each datagram is handled, and a marker datagram the link
// sends itself before each read comes last, so the acknowledgements of the last real one are
// taken too) and gives them back when a frame's data is flushed, so they ride in its datagram.
// A frame without data sends them once they waited kAckDelay (the server then sees a longer
// round trip, and resends no sooner than it should).
constexpr double kAckDelay = 0.1;

class EnetLink;
thread_local EnetLink* tPolling = nullptr;  // ENet's hook carries no pointer of its own
int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent*);

class EnetLink : public ClientTransport {
 public:
  EnetLink(ENetHost* host, ENetPeer* peer) : host_(host), peer_(peer) {
    enet_list_clear(&heldAcks_);
    OpenMarker();
    host_->intercept = InterceptDatagram;
  }
  ~EnetLink() override {
    Close();
    DropHeldAcks();
    enet_host_destroy(host_);
    if (marker_ >= 0) close(marker_);
  }
  /// ENet read a datagram and is about to handle it: what it acknowledged so far is held.
  /// True for the link's own marker, which ENet must not see.
  bool BeforeDatagram() {
    HoldAcks();
    return marker_ >= 0 && host_->receivedAddress.host == markerFrom_.sin_addr.s_addr &&
           host_->receivedAddress.port == ntohs(markerFrom_.sin_port);
  }
  ENetHost* host() const { return host_; }

  void Send(proto::Channel ch, std::vector<std::uint8_t> bytes) override {
    if (state_ == LinkState::Disconnected) return;
    // Before the connection is up, ENet would queue packets anyway; keep them to send in order.
    queued_.push_back(Packet{ch, std::move(bytes)});
  }
  void Flush(double now) override {
    if (!queued_.empty() || now - heldSince_ >= kAckDelay) ReturnHeldAcks();
    if (state_ == LinkState::Connected) {
      for (Packet& p : queued_) {
        enet_uint32 flags = p.channel == proto::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* pk = enet_packet_create(p.bytes.data(), p.bytes.size(), flags);
        enet_peer_send(peer_, static_cast<enet_uint8>(p.channel), pk);
      }
      queued_.clear();
    }
    enet_host_flush(host_);
  }
  void Poll(double now, std::vector<Packet>& in) override {
    now_ = now;
    // A link read without being flushed still answers, kAckDelay late.
    if (now - heldSince_ >= kAckDelay) ReturnHeldAcks();
    SendMarker();
    EnetLink* outer = tPolling;
    tPolling = this;
    ENetEvent ev;
    while (state_ != LinkState::Disconnected && enet_host_service(host_, &ev, 0) > 0) {
      HoldAcks();
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          state_ = LinkState::Connected;
          Flush(now);
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          in.push_back(Packet{ev.channelID == 1 ? proto::Channel::Unreliable : proto::Channel::Reliable,
                              std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
          enet_packet_destroy(ev.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          reason_ = state_ == LinkState::Connecting ? "no answer" : "the server closed the connection or timed out";
          state_ = LinkState::Disconnected;
          peer_ = nullptr;
          DropHeldAcks();
          break;
        default:
          break;
      }
    }
    tPolling = outer;
  }
  LinkState state() const override { return state_; }
  std::string disconnectReason() const override { return reason_; }
  void Close() override {
    ReturnHeldAcks();
    if (peer_ && state_ != LinkState::Disconnected) {
      enet_host_flush(host_);
      enet_peer_disconnect_now(peer_, 0);
      enet_host_flush(host_);
    }
    peer_ = nullptr;
    state_ = LinkState::Disconnected;
  }
  std::optional<int> RoundTripMs() const override {
    if (state_ != LinkState::Connected || !peer_) return std::nullopt;
    return static_cast<int>(peer_->roundTripTime);
  }

 private:
  ENetHost* host_;
  ENetPeer* peer_;
  LinkState state_ = LinkState::Connecting;
  std::string reason_;
  std::vector<Packet> queued_;
  ENetList heldAcks_;  // ENet's own acknowledgement entries, taken off the peer until the flush
  double heldSince_ = 0, now_ = 0;
  int marker_ = -1;  // a socket on loopback that sends the marker to the link's own
  sockaddr_in markerFrom_{}, markerTo_{};

  void OpenMarker() {
    marker_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (marker_ < 0) return;
    markerFrom_.sin_family = markerTo_.sin_family = AF_INET;
    markerFrom_.sin_addr.s_addr = markerTo_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof markerFrom_;
    if (bind(marker_, reinterpret_cast<sockaddr*>(&markerFrom_), sizeof markerFrom_) != 0 ||
        getsockname(marker_, reinterpret_cast<sockaddr*>(&markerFrom_), &len) != 0) {
      close(marker_);
      marker_ = -1;
    }
  }
  void SendMarker() {
    // Lost or late, it costs only this read's acknowledgements leaving at once, as before.
    static const char byte = 0;
    if (marker_ >= 0 && markerTo_.sin_port == 0) {
      // The link's socket has a port once its first datagram left.
      ENetAddress own;
      if (enet_socket_get_address(host_->socket, &own) != 0 || own.port == 0) return;
      markerTo_.sin_port = htons(own.port);
    }
    if (marker_ >= 0)
      sendto(marker_, &byte, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&markerTo_), sizeof markerTo_);
  }

  void HoldAcks() {
    // The handshake's go at once: the server counts the connection only once it is answered.
    if (!peer_ || state_ != LinkState::Connected || enet_list_empty(&peer_->acknowledgements)) return;
    if (enet_list_empty(&heldAcks_)) heldSince_ = now_;
    enet_list_move(enet_list_end(&heldAcks_), enet_list_front(&peer_->acknowledgements),
                   enet_list_back(&peer_->acknowledgements));
  }
  void ReturnHeldAcks() {
    if (!peer_ || enet_list_empty(&heldAcks_)) return;
    // Older than any the peer holds now: they go first.
    enet_list_move(enet_list_begin(&peer_->acknowledgements), enet_list_front(&heldAcks_), enet_list_back(&heldAcks_));
  }
  // The peer was reset: what it would have freed with its own list is ours to free.
  void DropHeldAcks() {
    while (!enet_list_empty(&heldAcks_)) enet_free(enet_list_remove(enet_list_begin(&heldAcks_)));
  }
};
int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent*) {
  return tPolling && tPolling->host() == host && tPolling->BeforeDatagram() ? 1 : 0;
}
}  // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport(const std::string& address, double connectTimeout,
                                                   std::string& error) {
  InitEnet();
  auto colon = address.rfind(':');
  if (colon == std::string::npos) {
    error = "address \"" + address + "\" has no port";
    return nullptr;
  }
  ENetAddress addr;
  std::string hostName = address.substr(0, colon);
  int port = 0;
  // A missing or oversized number throws and becomes 0, which the range check rejects; 70000
  // parses but fails there too.
  try {
    port = std::stoi(address.substr(colon + 1));
  } catch (...) {
    port = 0;
  }
  if (port <= 0 || port > 65535) {
    error = "bad port in \"" + address + "\"";
    return nullptr;
  }
  if (enet_address_set_host(&addr, hostName.c_str()) != 0) {
    error = "cannot resolve \"" + hostName + "\"";
    return nullptr;
  }
  addr.port = static_cast<enet_uint16>(port);
  ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!host) {
    error = "cannot create a UDP socket";
    return nullptr;
  }
  ENetPeer* peer = enet_host_connect(host, &addr, 2, 0);
  if (!peer) {
    enet_host_destroy(host);
    error = "cannot start the connection";
    return nullptr;
  }
  // A connectTimeout of 5 gives a minimum of 5000 ms and a maximum of 10000, and these limits
  // still apply after the handshake.
  enet_uint32 ms = static_cast<enet_uint32>(connectTimeout * 1000);
  enet_peer_timeout(peer, 0, ms, ms * 2);
  return std::make_unique<EnetLink>(host, peer);
}

}  // namespace net
