// The UDP host's held pass: a peer's acknowledgements and data leave as one datagram that the
// other side still reads whole; other sockets of the thread are not held.
#include <gtest/gtest.h>
#include <enet/enet.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/datagram_hold.h"

namespace {

struct Pair {
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toServer = nullptr;
  ENetPeer* toClient = nullptr;
  Pair() {
    enet_initialize();
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = 0;
    server = enet_host_create(&a, 4, 2, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(server->socket, &bound);
    bound.host = a.host;
    client = enet_host_create(nullptr, 1, 2, 0, 0);
    toServer = enet_host_connect(client, &bound, 2, 0);
    for (int i = 0; i < 400 && (!toClient || toServer->state != ENET_PEER_STATE_CONNECTED); ++i) {
      ENetEvent ev;
      if (enet_host_service(server, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) toClient = ev.peer;
      enet_host_service(client, &ev, 1);
    }
  }
  ~Pair() {
    enet_host_destroy(client);
    enet_host_destroy(server);
  }
  // Everything that reaches the client within a moment, as strings.
  std::vector<std::string> ClientReceives() {
    std::vector<std::string> got;
    for (int i = 0; i < 50; ++i) {
      ENetEvent ev;
      while (enet_host_service(client, &ev, 2) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          got.emplace_back(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
          enet_packet_destroy(ev.packet);
        }
    }
    return got;
  }
};

void SendText(ENetPeer* to, const std::string& text, bool reliable) {
  enet_peer_send(to, reliable ? 0 : 1,
                 enet_packet_create(text.data(), text.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
}

TEST(DatagramHold, AcknowledgementsAndDataOfOnePassLeaveInOneDatagramThePeerReadsWhole) {
  Pair p;
  ASSERT_NE(p.toClient, nullptr);
  ASSERT_EQ(p.toServer->state, ENET_PEER_STATE_CONNECTED);
  for (int i = 0; i < 5; ++i) SendText(p.toServer, "call " + std::to_string(i), true);
  enet_host_flush(p.client);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  server::DatagramHold hold(p.server->socket);
  hold.Begin();
  ENetEvent ev;
  int received = 0;
  // Reading makes ENet write the acknowledgements; the answers follow in the same pass.
  for (int r = enet_host_service(p.server, &ev, 0); r > 0; r = enet_host_check_events(p.server, &ev))
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      ++received;
      enet_packet_destroy(ev.packet);
    }
  EXPECT_EQ(received, 5);
  SendText(p.toClient, "reliable answer", true);
  SendText(p.toClient, "stream answer", false);
  enet_host_flush(p.server);
  EXPECT_GE(hold.stats().written, 2u);
  hold.Release();
  EXPECT_EQ(hold.stats().sent, 1u);

  EXPECT_EQ(p.ClientReceives(), (std::vector<std::string>{"reliable answer", "stream answer"}));
  // The client's calls were acknowledged: nothing is left waiting to be resent.
  EXPECT_EQ(p.toServer->reliableDataInTransit, 0u);
  EXPECT_TRUE(enet_list_empty(&p.toServer->sentReliableCommands));
}

TEST(DatagramHold, OtherSocketsOfTheThreadSendAtOnceAndNothingIsHeldAfterRelease) {
  Pair p;
  ASSERT_NE(p.toClient, nullptr);
  server::DatagramHold hold(p.server->socket);
  hold.Begin();
  SendText(p.toServer, "from the client", true);
  enet_host_flush(p.client);  // not held: another socket
  SendText(p.toClient, "held", true);
  enet_host_flush(p.server);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ENetEvent ev;
  // The client's datagram is there; the server's is not yet.
  ASSERT_EQ(enet_host_service(p.client, &ev, 0), 0);
  hold.Release();
  std::string got;
  for (int i = 0; i < 100 && got.empty(); ++i)
    if (enet_host_service(p.server, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
      got.assign(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    }
  EXPECT_EQ(got, "from the client");
  EXPECT_EQ(p.ClientReceives(), std::vector<std::string>{"held"});
  // Released: the server's next writes go out at once.
  SendText(p.toClient, "direct", true);
  enet_host_flush(p.server);
  EXPECT_EQ(hold.stats().written, 1u);
  EXPECT_EQ(p.ClientReceives(), std::vector<std::string>{"direct"});
}

// Two connections from one client host share its address and port: each still gets its
// acknowledgements and answers in one datagram of its own, and held connects stay apart.
TEST(DatagramHold, ConnectionsSharingAnAddressEachGetOneDatagram) {
  enet_initialize();
  ENetAddress a;
  enet_address_set_host(&a, "127.0.0.1");
  a.port = 0;
  ENetHost* server = enet_host_create(&a, 4, 2, 0, 0);
  ENetAddress bound;
  enet_socket_get_address(server->socket, &bound);
  bound.host = a.host;
  ENetHost* client = enet_host_create(nullptr, 2, 2, 0, 0);
  ENetPeer* out[2] = {enet_host_connect(client, &bound, 2, 0), enet_host_connect(client, &bound, 2, 1)};
  ENetPeer* in[2] = {nullptr, nullptr};
  auto connected = [&] {
    return in[0] && in[1] && out[0]->state == ENET_PEER_STATE_CONNECTED && out[1]->state == ENET_PEER_STATE_CONNECTED;
  };
  // The client's writes are held too: its two connects, made before it has peer ids, must
  // still leave as two datagrams.
  server::DatagramHold clientHold(client->socket);
  for (int i = 0; i < 400 && !connected(); ++i) {
    ENetEvent ev;
    if (enet_host_service(server, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) in[ev.data] = ev.peer;
    clientHold.Begin();
    enet_host_service(client, &ev, 1);
    clientHold.Release();
  }
  ASSERT_TRUE(connected());
  // Nothing the client wrote while connecting was merged (a merged pair of connects would be
  // read as one, the second refused until ENet resent it).
  EXPECT_EQ(clientHold.stats().sent, clientHold.stats().written);
  for (int c = 0; c < 2; ++c) SendText(out[c], "call from " + std::to_string(c), true);
  enet_host_flush(client);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  server::DatagramHold hold(server->socket);
  hold.Begin();
  ENetEvent ev;
  int received = 0;
  for (int r = enet_host_service(server, &ev, 0); r > 0; r = enet_host_check_events(server, &ev))
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      ++received;
      enet_packet_destroy(ev.packet);
    }
  EXPECT_EQ(received, 2);
  for (int c = 0; c < 2; ++c) SendText(in[c], "answer to " + std::to_string(c), true);
  enet_host_flush(server);
  hold.Release();
  EXPECT_EQ(hold.stats().sent, 2u);

  std::vector<std::string> got[2];
  for (int i = 0; i < 50; ++i)
    while (enet_host_service(client, &ev, 2) > 0)
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        got[ev.peer == out[1]].emplace_back(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
      }
  EXPECT_EQ(got[0], std::vector<std::string>{"answer to 0"});
  EXPECT_EQ(got[1], std::vector<std::string>{"answer to 1"});
  for (ENetPeer* p : out) {
    EXPECT_EQ(p->reliableDataInTransit, 0u);
    EXPECT_TRUE(enet_list_empty(&p->sentReliableCommands));
  }
  enet_host_destroy(client);
  enet_host_destroy(server);
}

// A held pass reads the socket many datagrams a call, in order; a datagram too big for the
// host is skipped and the ones behind it are still read in the same pass.
TEST(DatagramHold, AHeldPassReadsInBatchesAndSkipsADatagramTooBigForTheHost) {
  Pair p;
  ASSERT_NE(p.toClient, nullptr);
  ENetAddress to;
  enet_socket_get_address(p.server->socket, &to);
  enet_address_set_host(&to, "127.0.0.1");
  ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  std::string huge(ENET_PROTOCOL_MAXIMUM_MTU + 1000, 'x');
  ENetBuffer b;
  b.data = huge.data();
  b.dataLength = huge.size();
  ASSERT_EQ(enet_socket_send(raw, &to, &b, 1), static_cast<int>(huge.size()));
  enet_socket_destroy(raw);
  constexpr int kCalls = 150;
  for (int i = 0; i < kCalls; ++i) {
    SendText(p.toServer, "call " + std::to_string(i), true);
    enet_host_flush(p.client);  // a datagram each
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  server::DatagramHold hold(p.server->socket);
  hold.Begin();
  std::vector<std::string> got;
  ENetEvent ev;
  for (int r = enet_host_service(p.server, &ev, 0); r > 0;) {
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      got.emplace_back(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
    }
    r = enet_host_check_events(p.server, &ev);
    if (r <= 0) r = enet_host_service(p.server, &ev, 0);
  }
  hold.Release();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kCalls));
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], "call " + std::to_string(i));
  EXPECT_EQ(hold.stats().oversized, 1u);
  EXPECT_EQ(hold.stats().read, static_cast<std::uint64_t>(kCalls));
  // 151 datagrams in a handful of calls, not one call each.
  EXPECT_LE(hold.stats().readCalls, 8u);
  EXPECT_EQ(hold.readAhead(), 0u);
}

}  // namespace
