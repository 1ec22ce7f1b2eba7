// Ways a hostile client could shut honest players out, over real ENet on loopback: silent
// connections holding every slot, a reconnect storm filling the log, kicked players keeping
// their seats, chat lines refused without end. Each time an honest player still gets in.
#include <enet/enet.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/server/udp_peers.h"

namespace {

using namespace udptest;

/// Connections that never say hello, `perAddress` from each of `addresses` loopback addresses
/// from 127.0.0.2 on, opened again whenever the server drops them.
class SilentSwarm {
 public:
  SilentSwarm(std::uint16_t port, int addresses, int perAddress) : port_(port) {
    for (int k = 0; k < addresses; ++k) {
      ENetAddress local{};
      enet_address_set_host(&local, ("127.0.0." + std::to_string(2 + k)).c_str());
      ENetHost* h = enet_host_create(&local, static_cast<std::size_t>(perAddress), 2, 0, 0);
      EXPECT_NE(h, nullptr);
      if (!h) continue;
      hosts_.push_back(h);
      for (int i = 0; i < perAddress; ++i) Open(h);
    }
  }
  ~SilentSwarm() {
    for (ENetHost* h : hosts_) enet_host_destroy(h);
  }
  void Pump() {
    ENetEvent ev;
    for (ENetHost* h : hosts_)
      while (enet_host_service(h, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
          ++connected, ++everConnected;
          ev.peer->data = this;
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
          if (ev.peer->data) --connected;
          ev.peer->data = nullptr;
          Open(h);
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_packet_destroy(ev.packet);
        }
      }
  }
  int connected = 0, everConnected = 0;

 private:
  void Open(ENetHost* h) {
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port_;
    enet_host_connect(h, &to, 2, 0);
  }
  std::uint16_t port_;
  std::vector<ENetHost*> hosts_;
};

/// What the game's quick play does: hello, a random join, and a room of its own when none is
/// open. `attack` runs between the passes. True once the client is in a room.
bool QuickPlay(UdpServer& s, UdpClient& c, const std::string& name, const std::function<void()>& attack) {
  auto until = [&](const std::function<bool()>& done) {
    return s.Until({&c}, [&] { return attack(), done(); }, 10);
  };
  if (!until([&] { return c.connected; })) return false;
  c.Send(HelloAs(name));
  if (!until([&] { return c.Last<proto::Welcome>() != nullptr; })) return false;
  c.Send(proto::JoinRandom{});
  auto randomFailed = [&] {
    auto* f = c.Last<proto::OpFailed>();
    return f && f->op == proto::OpOf<proto::JoinRandom>();
  };
  if (!until([&] { return c.Last<proto::JoinedRoom>() || randomFailed(); })) return false;
  if (!c.Last<proto::JoinedRoom>()) c.Send(proto::CreateRoom{name, {4, true, true, 15000}});
  return until([&] { return c.Last<proto::JoinedRoom>() != nullptr; });
}

TEST(ConnectionSlots, SilentConnectionsFromManyAddressesNeverShutAnHonestPlayerOut) {
  server::ServerOptions o;
  o.maxConnections = 16;
  o.maxConnectionsPerAddress = 4;
  o.helloTimeout = 60;  // only displacing frees a silent slot here
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient first(s.host->port());
  ASSERT_TRUE(QuickPlay(s, first, "first", [] {}));

  // 8 addresses x 4 silent connections for the 15 slots left.
  SilentSwarm swarm(s.host->port(), 8, 4);
  ASSERT_TRUE(s.Until({&first}, [&] { return swarm.Pump(), swarm.connected >= 15; }, 5)) << swarm.connected;

  // During the attack a second player's quick play finds the first one's room.
  UdpClient second(s.host->port());
  ASSERT_TRUE(QuickPlay(s, second, "second", [&] { swarm.Pump(), first.Poll(); })) << "shut out by silent connections";
  EXPECT_EQ(second.Last<proto::JoinedRoom>()->name, "first");
  // The attack goes on; the players in the room keep their slots.
  s.Until({&first, &second}, [&] { return swarm.Pump(), false; }, 1.5);
  EXPECT_FALSE(first.disconnected || second.disconnected);
  EXPECT_GT(s.host->silentDisplaced(), 0u);
  EXPECT_LE(swarm.connected, 14);
}

TEST(ConnectionSlots, AnAddressOverItsLimitNeverGetsASlot) {
  server::ServerOptions o;
  o.maxConnections = 16;
  o.maxConnectionsPerAddress = 2;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  SilentSwarm swarm(s.host->port(), 1, 12);
  UdpClient honest(s.host->port());
  ASSERT_TRUE(QuickPlay(s, honest, "honest", [&] { swarm.Pump(); }));
  s.Until({&honest}, [&] { return swarm.Pump(), false; }, 1);
  // Refused before ENet gave a slot: only two of twelve ever connected, none was let in and
  // thrown out again.
  EXPECT_EQ(swarm.everConnected, 2);
  EXPECT_GE(s.host->logic().refusals().Total(server::kRefusedPerAddress), 10u);
}

TEST(ConnectionSlots, BeforeHelloAConnectionMayNotMakeTheServerHoldMoreThanAHello) {
  server::ServerOptions o;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient silent(s.host->port()), honest(s.host->port());
  ASSERT_TRUE(s.Until({&silent, &honest}, [&] { return silent.connected && honest.connected; }, 3));
  // A 200 KiB packet in fragments before any hello: ENet would hold it whole from its first.
  silent.SendBytes(std::vector<std::uint8_t>(200 * 1024, 0x90));
  // A hello naming calls up to the limits is far bigger than one datagram and still passes.
  proto::Hello big = HelloAs("honest");
  for (int i = 0; i < 400; ++i) big.ownerCalls.push_back("RPC_" + std::string(30, 'a') + std::to_string(i));
  honest.Send(big);
  ASSERT_TRUE(s.Until({&silent, &honest}, [&] { return honest.Last<proto::Welcome>() != nullptr; }, 3));
  s.Until({&silent, &honest}, [] { return false; }, 0.5);
  EXPECT_GT(s.host->silentDatagramsDropped(), 0u);
  EXPECT_EQ(s.host->logic().stats().malformed, 0u) << "the silent one's packet reached the server";
  EXPECT_EQ(s.host->logic().stats().packets, 1u);
}

// The refusals' lines: "<reason>: N times (...); M in all".
std::uint64_t CountedIn(const std::vector<std::string>& log, const std::string& reason, int& lines) {
  std::uint64_t sum = 0;
  std::regex counted("^" + reason + ": ([0-9]+) time");
  for (const std::string& l : log) {
    std::smatch m;
    if (std::regex_search(l, m, counted)) ++lines, sum += std::stoull(m[1]);
  }
  return sum;
}

TEST(RefusalLog, AReconnectStormIsCountedInAFewLinesAndTheTotalIsKept) {
  server::ServerOptions o;
  o.maxConnectionsPerAddress = 1;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient honest(s.host->port(), "127.0.0.1");
  // The storm comes from 127.0.0.3, one connect after another, each from a new port.
  ENetAddress from{}, to{};
  enet_address_set_host(&from, "127.0.0.3");
  enet_address_set_host(&to, "127.0.0.1");
  to.port = s.host->port();
  ENetHost* holder = enet_host_create(&from, 1, 2, 0, 0);
  enet_host_connect(holder, &to, 2, 0);
  ENetEvent ev;
  ASSERT_TRUE(s.Until({&honest}, [&] { return enet_host_service(holder, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT; }, 3));
  int storm = 0;
  auto burst = [&](int connects) {
    for (int i = 0; i < connects; ++i, ++storm) {
      ENetHost* one = enet_host_create(&from, 1, 2, 0, 0);
      enet_host_connect(one, &to, 2, 0);
      enet_host_flush(one);
      enet_host_destroy(one);
    }
    enet_host_service(holder, &ev, 0);
  };
  double start = Seconds();
  s.Until({&honest}, [&] { return burst(20), storm >= 2000; }, 10);
  s.Until({&honest}, [] { return false; }, 1.1);  // the last second's line
  double seconds = Seconds() - start;
  // Refused for the address's limit; while the holder's own connection was still in its
  // handshake, a few waited for their turn past the address's share and were dropped.
  std::uint64_t refused = 0;
  for (const std::string& reason : {server::kRefusedPerAddress, server::kRefusedWaiting}) {
    std::uint64_t counted = s.host->logic().refusals().Total(reason);
    int lines = 0;
    EXPECT_EQ(CountedIn(s.log, reason, lines), counted) << reason;
    EXPECT_LE(lines, 2 + static_cast<int>(seconds)) << reason << " in " << seconds << " s";
    refused += counted;
  }
  EXPECT_GE(s.host->logic().refusals().Total(server::kRefusedPerAddress), 1500u) << "of " << storm;
  EXPECT_TRUE(s.Logged("from 127.0.0.3"));
  EXPECT_EQ(s.host->logic().refusals().total(), refused);
  // The honest player on its own address quick-plays while the storm goes on.
  EXPECT_TRUE(QuickPlay(s, honest, "honest", [&] { burst(5); }));
  enet_host_destroy(holder);
}

/// A host that made room "K" (four seats, 15 s for a player who lost the link) and waits in it.
struct RoomK {
  UdpServer s{Options()};
  UdpClient host{s.host->port()};
  static server::ServerOptions Options() {
    server::ServerOptions o;
    o.maxOffences = 12;
    return o;
  }
  RoomK() {
    EXPECT_TRUE(s.Until({&host}, [&] { return host.connected; }, 3));
    host.Send(HelloAs("host"));
    host.Send(proto::CreateRoom{"K", {4, true, true, 15000}});
    EXPECT_TRUE(s.Until({&host}, [&] { return host.Last<proto::JoinedRoom>() != nullptr; }, 3));
  }
  /// A client that joined K, or null.
  std::unique_ptr<UdpClient> Joiner(const std::string& name) {
    auto c = std::make_unique<UdpClient>(s.host->port());
    if (!s.Until({&host, c.get()}, [&] { return c->connected; }, 3)) return nullptr;
    c->Send(HelloAs(name));
    c->Send(proto::JoinRoom{"K", ""});
    if (!s.Until({&host, c.get()}, [&] { return c->Last<proto::JoinedRoom>() || c->Last<proto::OpFailed>(); }, 3))
      return nullptr;
    return c->Last<proto::JoinedRoom>() ? std::move(c) : nullptr;
  }
  bool Kicked(UdpClient& c) {
    return s.Until({&host, &c}, [&] { return c.Last<proto::Kick>() != nullptr; }, 3);
  }
};

TEST(Kick, AKickedPlayerLeavesTheRoomForGoodSoKicksNeverFillIt) {
  RoomK k;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("attacker " + std::to_string(round));
    auto attacker = k.Joiner("attacker");
    ASSERT_TRUE(attacker);
    for (int i = 0; i < 20; ++i) attacker->SendBytes({0xff, 0x13, 0x37});  // undecodable
    ASSERT_TRUE(k.Kicked(*attacker));
    // The others hear it left for good, not that it may come back.
    ASSERT_TRUE(k.s.Until({&k.host}, [&] {
      auto* left = k.host.Last<proto::PlayerLeft>();
      return left && left->actor == attacker->Last<proto::JoinedRoom>()->actor;
    }, 3));
    EXPECT_FALSE(k.host.Last<proto::PlayerLeft>()->inactive);
  }
  auto honest = k.Joiner("honest");
  ASSERT_TRUE(honest) << "three kicks filled a room of four";
  EXPECT_EQ(honest->Last<proto::JoinedRoom>()->players.size(), 2u);
}

TEST(ChatOffences, RefusedChatLinesCountTowardTheKick) {
  struct Case {
    const char* what;
    std::string line;
    int sent;  // lines sent at once; all but a burst are refused when too fast
  } cases[] = {
      {"lines too long", std::string(2000, 'x'), 20},
      {"lines too fast", "spam", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomK k;
    auto spammer = k.Joiner("spammer");
    ASSERT_TRUE(spammer);
    for (int i = 0; i < c.sent; ++i)
      spammer->Send(proto::Rpc{0, 41, "RPC_AddNewMessage", proto::RpcTarget::All, {engine::Value(c.line)}});
    ASSERT_TRUE(k.Kicked(*spammer));
    int refusals = 0;
    for (auto& m : spammer->inbox) refusals += std::holds_alternative<proto::OpFailed>(m);
    EXPECT_LT(refusals, c.sent) << "kicked only after every line was answered";
    // A global chat flood the same.
    auto publisher = k.Joiner("publisher");
    ASSERT_TRUE(publisher);
    for (int i = 0; i < c.sent; ++i) publisher->Send(proto::ChatPublish{"global", c.line});
    EXPECT_TRUE(k.Kicked(*publisher));
  }
}

}  // namespace
