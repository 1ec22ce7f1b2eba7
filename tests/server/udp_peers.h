#pragma once
// The room server's ENet host on loopback with a clock of real seconds, and raw ENet clients
// that speak the wire protocol to it (from any loopback address).
#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/protocol/codec.h"
#include "server/enet_host.h"

namespace udptest {

namespace proto = net::proto;

inline double Seconds() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct UdpClient {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false, disconnected = false;
  std::vector<proto::Message> inbox;
  /// Connects to the server on `port`, from loopback address `from` (any of 127/8).
  explicit UdpClient(std::uint16_t port, const char* from = nullptr) {
    ENetAddress local{};
    if (from) enet_address_set_host(&local, from);
    host = enet_host_create(from ? &local : nullptr, 1, 2, 0, 0);
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer = enet_host_connect(host, &a, 2, 0);
  }
  ~UdpClient() { enet_host_destroy(host); }
  void Send(const proto::Message& m) { SendBytes(proto::EncodePacket(m), static_cast<int>(proto::ChannelOf(m))); }
  void SendBytes(const std::vector<std::uint8_t>& b, int channel = 0) {
    enet_peer_send(peer, static_cast<enet_uint8>(channel), enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
  void Poll() {
    ENetEvent ev;
    while (enet_host_service(host, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        for (auto& m : proto::DecodePacket(ev.packet->data, ev.packet->dataLength).messages) inbox.push_back(std::move(m));
        enet_packet_destroy(ev.packet);
      }
    }
  }
  template <class T> const T* Last() const {
    for (auto it = inbox.rbegin(); it != inbox.rend(); ++it)
      if (auto* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
};

struct UdpServer {
  std::unique_ptr<server::EnetServerHost> host;
  std::vector<std::string> log;
  explicit UdpServer(server::ServerOptions o) {
    enet_initialize();
    o.tickHz = 0;
    o.log = [this](const std::string& line) { log.push_back(line); };
    std::string error;
    host = server::EnetServerHost::Create("127.0.0.1", 0, std::move(o), error);
    EXPECT_TRUE(host) << error;
  }
  // Services the server and `clients` until `done` or `seconds` pass.
  bool Until(const std::vector<UdpClient*>& clients, const std::function<bool()>& done, double seconds) {
    double end = Seconds() + seconds;
    while (Seconds() < end) {
      host->Service(1, Seconds());
      for (UdpClient* c : clients) c->Poll();
      if (done()) return true;
    }
    return false;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

inline proto::Hello HelloAs(const std::string& user) { return proto::Hello{proto::kProtocolVersion, "eu", user, user, "build", {}, {}}; }

}  // namespace udptest
