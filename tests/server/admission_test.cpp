// Admission: while the server's core is saturated it refuses new rooms with a reason the lobby
// shows, and the rooms it has go on (players still join them). New connections cost it bounded
// work a pass, however many arrive at once.
#include <enet/enet.h>

#include <memory>
#include <vector>

#include "tests/net/net_fixture.h"
#include "tests/server/udp_peers.h"

namespace {

TEST(Admission, AFullServerRefusesNewRoomsButNotPlayersOfTheRoomsItHas) {
  nettest::NetRoom room(3, nettest::Mode::InProcess);
  room.ConnectAll();
  room.Create(0, "open");
  room.logic().SetFull(true);
  room.rc(1).CreateRoom("another");
  ASSERT_TRUE(room.Until([&] { return room.ev(1).Saw("createFailed " + std::to_string(net::proto::kServerFull)); }));
  room.Join(1, "open");
  EXPECT_TRUE(room.rc(1).InRoom());
  EXPECT_EQ(room.logic().roomCount(), 1u);
  EXPECT_EQ(room.logic().stats().refusedFull, 1u);

  room.logic().SetFull(false);
  room.Create(2, "another");
  EXPECT_EQ(room.logic().roomCount(), 2u);
}

TEST(Admission, TheUdpHostJudgesItsCoresLoadAndSaysWhyOverTheWire) {
  using namespace udptest;
  server::ServerOptions o;
  o.admitBusyFraction = 1e-9;  // any work at all saturates it
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient c(s.host->port());
  ASSERT_TRUE(s.Until({&c}, [&] { return c.connected; }, 3));
  c.Send(HelloAs("c"));
  ASSERT_TRUE(s.Until({&c}, [&] { return s.host->logic().full(); }, 3)) << "busy " << s.host->busyFraction();
  EXPECT_GT(s.host->busyFraction(), 0);
  c.Send(proto::CreateRoom{"late", {4, true, true, 0}});
  ASSERT_TRUE(s.Until({&c}, [&] { return c.Last<proto::OpFailed>() != nullptr; }, 3));
  EXPECT_EQ(c.Last<proto::OpFailed>()->code, proto::kServerFull);
  EXPECT_EQ(c.Last<proto::OpFailed>()->message, "servers are full, try again");
  EXPECT_TRUE(s.Logged("servers are full"));
}

// Many players arrive at once (a server restart, a burst of new rooms): their connects are taken
// on a few a pass, the rest wait for their turn instead of being dropped, and all get in.
TEST(Admission, AnArrivalBurstIsTakenOnAFewAPassAndEveryoneGetsIn) {
  using namespace udptest;
  struct Case {
    const char* what;
    double rate;
    bool full;
  } cases[] = {{"at the connect rate", 1000, false}, {"at a quarter of it while rooms are refused", 1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server::ServerOptions o;
    o.connectsPerSecond = c.rate;
    o.maxConnectionsPerAddress = 0;
    o.admitBusyFraction = 1;
    UdpServer s(o);
    ASSERT_TRUE(s.host);
    s.host->logic().SetFull(c.full);
    const int arrivals = 120;
    ENetHost* crowd = enet_host_create(nullptr, arrivals, 2, 0, 0);
    ASSERT_NE(crowd, nullptr);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = s.host->port();
    for (int i = 0; i < arrivals; ++i) enet_host_connect(crowd, &to, 2, 0);
    enet_host_flush(crowd);
    int connected = 0;
    ENetEvent ev;
    bool all = s.Until({}, [&] {
      while (enet_host_service(crowd, &ev, 0) > 0) connected += ev.type == ENET_EVENT_TYPE_CONNECT;
      return connected == arrivals;
    }, 10);
    EXPECT_TRUE(all) << connected << " of " << arrivals << " connected";
    // A hundredth of a second's worth at most in one pass: 10 (2 while full).
    double perPass = std::max(1.0, (c.full ? c.rate / 4 : c.rate) / 100);
    EXPECT_LE(static_cast<double>(s.host->mostConnectsInAPass()), perPass);
    EXPECT_GT(s.host->connectsDeferred(), 0u);
    EXPECT_EQ(s.host->logic().refusals().Total(server::kRefusedWaiting), 0u) << "a connect waiting was dropped";
    s.host->logic().SetFull(false);
    enet_host_destroy(crowd);
  }
}

// Commands ENet's bandwidth throttle sent to a client's host, read from its raw datagrams.
int g_bandwidthCommands = 0;
int ENET_CALLBACK CountBandwidthCommands(ENetHost* host, ENetEvent*) {
  const enet_uint8* d = host->receivedData;
  std::size_t size = host->receivedDataLength;
  if (size < 2) return 0;
  std::size_t at = (ENET_NET_TO_HOST_16(*reinterpret_cast<const enet_uint16*>(d)) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  // What the server sends an idle peer carries no data: acknowledgements, pings, limits.
  while (at < size) {
    enet_uint8 command = d[at] & ENET_PROTOCOL_COMMAND_MASK;
    std::size_t n = enet_protocol_command_size(command);
    bool carriesData = command >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE && command != ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT &&
                       command != ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE;
    if (n == 0 || carriesData) break;
    g_bandwidthCommands += command == ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT;
    at += n;
  }
  return 0;
}

// The server's bandwidth is never limited; after each arrival ENet would tell every peer so
// again at its next once-a-second throttle, a datagram to each and an acknowledgement back:
// while players arrive, a pass of many times the usual work every second.
TEST(Admission, AnArrivalCostsTheOtherPeersNothing) {
  using namespace udptest;
  UdpServer s(server::ServerOptions{});
  ASSERT_TRUE(s.host);
  UdpClient idle(s.host->port());
  idle.host->intercept = CountBandwidthCommands;
  ASSERT_TRUE(s.Until({&idle}, [&] { return idle.connected; }, 3));
  idle.Send(HelloAs("idle"));
  g_bandwidthCommands = 0;
  std::vector<std::unique_ptr<UdpClient>> arrivals;
  for (int i = 0; i < 3; ++i) {
    arrivals.push_back(std::make_unique<UdpClient>(s.host->port()));
    std::vector<UdpClient*> all = {&idle};
    for (auto& a : arrivals) all.push_back(a.get());
    ASSERT_TRUE(s.Until(all, [&] { return arrivals.back()->connected; }, 3));
    s.Until(all, [] { return false; }, 0.8);  // past the throttle's second
  }
  EXPECT_EQ(g_bandwidthCommands, 0);
}

}  // namespace
