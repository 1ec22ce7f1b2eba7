#include "server/enet_host.h"

#include <enet/enet.h>

#include <map>
#include <mutex>

namespace server {

struct EnetServerHost::Impl {
  ENetHost* host = nullptr;
  std::map<ClientId, ENetPeer*> peers;
  ClientId nextId = 1;
};

std::unique_ptr<EnetServerHost> EnetServerHost::Create(const std::string& bindAddress, std::uint16_t port,
                                                       ServerOptions options, std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
  ENetAddress addr;
  addr.host = ENET_HOST_ANY;
  if (!bindAddress.empty() && enet_address_set_host(&addr, bindAddress.c_str()) != 0) {
    error = "cannot resolve \"" + bindAddress + "\"";
    return nullptr;
  }
  addr.port = port;
  ENetHost* host = enet_host_create(&addr, 4095, 2, 0, 0);
  if (!host) {
    error = "cannot bind UDP port " + std::to_string(port);
    return nullptr;
  }
  // Bigger packets would be reassembled only to be refused by the decoder.
  host->maximumPacketSize = options.limits.maxPacketBytes;
  ENetAddress bound;
  enet_socket_get_address(host->socket, &bound);
  std::unique_ptr<EnetServerHost> h(new EnetServerHost());
  h->impl_ = std::make_unique<Impl>();
  h->impl_->host = host;
  h->port_ = bound.port;
  h->logic_ = std::make_unique<RoomServer>(std::move(options));
  return h;
}

EnetServerHost::~EnetServerHost() {
  if (impl_ && impl_->host) enet_host_destroy(impl_->host);
}

void EnetServerHost::Service(int timeoutMs, double now) {
  ENetEvent ev;
  int waited = enet_host_service(impl_->host, &ev, static_cast<enet_uint32>(std::max(0, timeoutMs)));
  while (waited > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        ClientId id = impl_->nextId++;
        ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        impl_->peers[id] = ev.peer;
        logic_->OnConnect(id, now);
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
  }
  logic_->Tick(now);
  logic_->Flush([&](ClientId id, net::proto::Channel ch, std::vector<std::uint8_t>&& bytes) {
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) return;
    enet_uint32 flags = ch == net::proto::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    enet_peer_send(it->second, static_cast<enet_uint8>(ch), enet_packet_create(bytes.data(), bytes.size(), flags));
  });
  for (ClientId id : logic_->TakeDisconnects()) {
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) continue;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, 0);
    impl_->peers.erase(it);
  }
  enet_host_flush(impl_->host);
}

void EnetServerHost::Shutdown() {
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
