/*
 * Adapts one ENet connection to the transport interface. The maker creates the host and starts a
 * handshake without waiting for it; the owner must then keep polling, since Poll is what moves the
 * link to connected. Outgoing packets gather in a queue that Flush hands to ENet once the link is
 * up. Disconnected is final: nothing leads back out of it.
 */
#include <enet/enet.h>

#include <mutex>

#include "net/client_transports.h"

namespace net {

namespace {
void InitEnet() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}

class EnetLink : public ClientTransport {
 public:
  EnetLink(ENetHost* host, ENetPeer* peer) : host_(host), peer_(peer) {}
  // The link owns the host and the peer lives inside it, so the disconnect has to go out before
  // the host is destroyed.
  ~EnetLink() override {
    Close();
    enet_host_destroy(host_);
  }

  void Send(proto::Channel ch, std::vector<std::uint8_t> bytes) override {
    if (state_ == LinkState::Disconnected) return;
    // Before the connection is up, ENet would queue packets anyway; keep them to send in order.
    queued_.push_back(Packet{ch, std::move(bytes)});
  }
  void Flush(double) override {
    if (state_ == LinkState::Connected) {
      for (Packet& p : queued_) {
        enet_uint32 flags = p.channel == proto::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        // ENet copies the bytes here, so the queue can be cleared once the packets are handed
        // over.
        ENetPacket* pk = enet_packet_create(p.bytes.data(), p.bytes.size(), flags);
        enet_peer_send(peer_, static_cast<enet_uint8>(p.channel), pk);
      }
      queued_.clear();
    }
    enet_host_flush(host_);
  }
  void Poll(double, std::vector<Packet>& in) override {
    ENetEvent ev;
    while (state_ != LinkState::Disconnected && enet_host_service(host_, &ev, 0) > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          // The state has to change first, because Flush sends the queue only when connected.
          state_ = LinkState::Connected;
          Flush(0);
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          in.push_back(Packet{ev.channelID == 1 ? proto::Channel::Unreliable : proto::Channel::Reliable,
                              std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
          enet_packet_destroy(ev.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          // The old state tells a failed handshake from a lost session, so it is read before being
          // overwritten.
          reason_ = state_ == LinkState::Connecting ? "no answer" : "the server closed the connection or timed out";
          state_ = LinkState::Disconnected;
          peer_ = nullptr;
          break;
        default:
          break;
      }
    }
  }
  LinkState state() const override { return state_; }
  std::string disconnectReason() const override { return reason_; }
  void Close() override {
    if (peer_ && state_ != LinkState::Disconnected) {
      enet_host_flush(host_);
      // This raises no disconnect event on our side, so the state is set by hand below.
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
};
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
