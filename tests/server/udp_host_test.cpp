// The room server's UDP host: its size comes from the settings, and a peer that does not take
// what it is sent is dropped before it holds the server's memory without end.
#include <gtest/gtest.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/udp_peers.h"

namespace {

using namespace udptest;

TEST(UdpHost, TakesAsManyPeersAsItsSettingSaysAndTheNextWhenOneLeaves) {
  server::ServerOptions o;
  o.maxConnections = 2;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient a(s.host->port()), b(s.host->port());
  ASSERT_TRUE(s.Until({&a, &b}, [&] { return a.connected && b.connected; }, 3));
  a.Send(HelloAs("a"));
  b.Send(HelloAs("b"));
  ASSERT_TRUE(s.Until({&a, &b}, [&] { return a.Last<proto::Welcome>() && b.Last<proto::Welcome>(); }, 3));
  // Both said hello: a third peer displaces neither.
  UdpClient c(s.host->port());
  s.Until({&a, &b, &c}, [&] { return c.connected; }, 0.5);
  EXPECT_FALSE(c.connected) << "a third peer got into a host of two";
  EXPECT_FALSE(a.disconnected || b.disconnected);
  enet_peer_disconnect(a.peer, 0);
  EXPECT_TRUE(s.Until({&a, &b, &c}, [&] { return c.connected; }, 5)) << "the freed slot was not taken";
}

TEST(UdpHost, APeerThatTakesNothingIsDroppedOnceItsBacklogPassesTheLimit) {
  server::ServerOptions o;
  o.maxCachedBytesPerRoom = 1024;
  o.maxQueuedBytesPerPeer = 64 * 1024;  // raised by the host to the replay cache plus a list
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient a(s.host->port()), b(s.host->port());
  ASSERT_TRUE(s.Until({&a, &b}, [&] { return a.connected && b.connected; }, 3));
  a.Send(HelloAs("a"));
  b.Send(HelloAs("b"));
  a.Send(proto::CreateRoom{"slow", {4, true, true, 0}});
  ASSERT_TRUE(s.Until({&a, &b}, [&] { return a.Last<proto::JoinedRoom>() != nullptr; }, 3));
  b.Send(proto::JoinRoom{"slow", ""});
  ASSERT_TRUE(s.Until({&a, &b}, [&] { return b.Last<proto::JoinedRoom>() != nullptr; }, 3));
  std::int32_t view = a.Last<proto::JoinedRoom>()->actor * proto::kViewsPerActor + 1;
  a.Send(proto::Instantiate{0, "T", {}, {0, 0, 0, 1}, 0, view, 1, {}});
  // From here b reads nothing, so acknowledges nothing: all it is sent stays with the server.
  std::string text(4000, 'x');
  std::size_t sent = 0;
  bool dropped = s.Until({&a}, [&] {
    if (sent < 2000 * 1000) {
      a.Send(proto::Rpc{0, view, "Say", proto::RpcTarget::Others, {engine::Value(text)}});
      sent += text.size();
    }
    return s.host->slowPeersDropped() > 0;
  }, 10);
  ASSERT_TRUE(dropped) << "nothing dropped after " << sent << " bytes for a peer that reads nothing";
  EXPECT_TRUE(s.Logged("does not keep up"));
  // Dropped near the limit (1 KiB of cache + 256 KiB), not at whatever ENet's own timeout allows.
  EXPECT_LT(sent, 600u * 1000);
  // The room goes on for the other player, who hears that b left.
  EXPECT_TRUE(s.Until({&a}, [&] { return a.Last<proto::PlayerLeft>() != nullptr; }, 3));
  EXPECT_EQ(s.host->logic().roomCount(), 1u);
}

TEST(UdpHost, AllPeersTogetherStayWithinTheBudgetAndTheFurthestBehindGoesFirst) {
  server::ServerOptions o;
  o.maxCachedBytesPerRoom = 1024;
  o.maxQueuedBytesPerPeer = 1024 * 1024;
  o.maxQueuedBytesTotal = 64 * 1024;  // raised by the host to twice one peer's bound
  o.maxPlayersPerRoom = 8;
  const std::size_t budget = 2 * o.maxQueuedBytesPerPeer;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  // a sends, r reads all along; b reads nothing from the start, the others only from later.
  UdpClient a(s.host->port()), r(s.host->port()), b(s.host->port());
  std::vector<std::unique_ptr<UdpClient>> late;
  for (int i = 0; i < 4; ++i) late.push_back(std::make_unique<UdpClient>(s.host->port()));
  std::vector<UdpClient*> all{&a, &r, &b};
  for (auto& c : late) all.push_back(c.get());
  ASSERT_TRUE(s.Until(all, [&] {
    for (UdpClient* c : all)
      if (!c->connected) return false;
    return true;
  }, 3));
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->Send(HelloAs("p" + std::to_string(i)));
  a.Send(proto::CreateRoom{"crowd", {0, true, true, 0}});
  ASSERT_TRUE(s.Until(all, [&] { return a.Last<proto::JoinedRoom>() != nullptr; }, 3));
  for (std::size_t i = 1; i < all.size(); ++i) all[i]->Send(proto::JoinRoom{"crowd", ""});
  ASSERT_TRUE(s.Until(all, [&] {
    for (UdpClient* c : all)
      if (!c->Last<proto::JoinedRoom>()) return false;
    return true;
  }, 3));
  std::int32_t view = a.Last<proto::JoinedRoom>()->actor * proto::kViewsPerActor + 1;
  a.Send(proto::Instantiate{0, "T", {}, {0, 0, 0, 1}, 0, view, 1, {}});
  std::string text(4000, 'x');
  std::size_t sent = 0, most = 0;
  std::vector<UdpClient*> reading{&a, &r};
  for (auto& c : late) reading.push_back(c.get());
  bool twoDropped = s.Until({}, [&] {
    if (sent < 2000 * 1000) {
      a.Send(proto::Rpc{0, view, "Say", proto::RpcTarget::Others, {engine::Value(text)}});
      sent += text.size();
    }
    // The late ones stop reading once b is well behind.
    if (sent >= 200 * 1000) reading.resize(2);
    for (UdpClient* c : reading) c->Poll();
    most = std::max(most, s.host->queuedBytesTotal());
    return s.host->budgetPeersDropped() >= 2;
  }, 10);
  ASSERT_TRUE(twoDropped) << "after " << sent << " bytes to each, " << s.host->budgetPeersDropped() << " dropped";
  EXPECT_LE(most, budget);
  // Each slow peer alone stayed under its own bound: the sum is what dropped them.
  EXPECT_EQ(s.host->slowPeersDropped(), 0u);
  EXPECT_TRUE(s.Logged("the most of any peer"));
  // The first to leave is b, the furthest behind.
  ASSERT_TRUE(s.Until({&a, &r}, [&] { return a.Last<proto::PlayerLeft>() != nullptr; }, 3));
  std::int32_t firstLeft = 0;
  for (auto& m : a.inbox)
    if (auto* left = std::get_if<proto::PlayerLeft>(&m); left && !firstLeft) firstLeft = left->actor;
  EXPECT_EQ(firstLeft, b.Last<proto::JoinedRoom>()->actor);
  // The reader is still in the room and still hears a.
  std::size_t heard = r.inbox.size();
  a.Send(proto::Rpc{0, view, "Say", proto::RpcTarget::Others, {engine::Value(std::string("still here"))}});
  EXPECT_TRUE(s.Until({&a, &r}, [&] { return r.inbox.size() > heard; }, 3));
  EXPECT_FALSE(r.disconnected);
}

}  // namespace
