// Admission: while the server's core is saturated it refuses new rooms with a reason the lobby
// shows, and the rooms it has go on (players still join them).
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

}  // namespace
