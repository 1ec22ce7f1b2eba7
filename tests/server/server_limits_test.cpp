// Every resource one connection can grow on the server has a limit: rooms, their time-to-live,
// their players, the hello's call lists, silent connections, the lobby answer, actor numbers.
#include "tests/server/raw_helpers.h"

namespace nettest {
namespace {

// Each TEST_P below runs once per transport; tests that need real sockets use the plain LimitsEnet
// suite instead.
class Limits : public testing::TestWithParam<Mode> {};

// A visible, open room. The default time-to-live of -1 asks for "forever", which the server may
// cut down to its own maximum.
proto::CreateRoom Room(const std::string& name, int maxPlayers = 4, int ttlMs = -1) {
  return proto::CreateRoom{name, {maxPlayers, true, true, ttlMs}};
}

// The two caps are told apart by who hits them: client a reaches its own limit of 2 while the
// server still has space for a third room, and client b reaches the total of 3 with only one room
// of its own.
TEST_P(Limits, RoomsPerConnectionAndInTotalAreCapped) {
  server::ServerOptions o;
  o.maxRoomsPerConnection = 2;
  o.maxRooms = 3;
  NetRoom room(1, GetParam(), o);
  auto a = Greeted(room, "a"), b = Greeted(room, "b");
  // Each room is left inactive with a time-to-live of "forever": it stays open.
  for (const char* name : {"a1", "a2", "a3"}) {
    a->Send(Room(name));
    // `true` leaves as an inactive player, which keeps the room open and frees the client to
    // create the next. After the refused "a3" there is no room to leave, so exactly two LeftRoom
    // messages are expected.
    a->Send(proto::LeaveRoom{true});
  }
  ASSERT_TRUE(room.Until([&] { return a->Poll(), Count<proto::LeftRoom>(*a) == 2 && !Failures(*a, proto::OpOf<proto::CreateRoom>()).empty(); }));
  EXPECT_EQ(Failures(*a, proto::OpOf<proto::CreateRoom>()), std::vector<int>{proto::kLimitReached});
  // The refusal has to say that rooms already left still count, since the player is in none of
  // them.
  EXPECT_NE(a->Last<proto::OpFailed>()->message.find("still open"), std::string::npos);
  b->Send(Room("b1"));
  b->Send(proto::LeaveRoom{true});
  b->Send(Room("b2"));
  ASSERT_TRUE(room.Until([&] { return b->Poll(), !Failures(*b, proto::OpOf<proto::CreateRoom>()).empty(); }));
  EXPECT_EQ(Failures(*b, proto::OpOf<proto::CreateRoom>()), std::vector<int>{proto::kLimitReached});
  // a1, a2 and b1: neither refused create left a room behind.
  EXPECT_EQ(room.logic().roomCount(), 3u);
  EXPECT_GE(room.logic().stats().limited, 2u);
}

TEST_P(Limits, TimeToLiveIsClampedAndARoomWithNoActivePlayerCloses) {
  server::ServerOptions o;
  o.maxPlayerTtlMs = 300;
  NetRoom room(1, GetParam(), o);
  auto a = Greeted(room, "a"), b = Greeted(room, "b");
  a->Send(Room("forever", 4, -1));
  // 1 << 30 ms is about 12 days. Like the "forever" above, it must come back as 300 in the room's
  // options.
  b->Send(Room("huge", 4, 1 << 30));
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *a, 1) && AwaitCount<proto::JoinedRoom>(room, *b, 1));
  EXPECT_EQ(a->Last<proto::JoinedRoom>()->options.playerTtlMs, 300);
  EXPECT_EQ(b->Last<proto::JoinedRoom>()->options.playerTtlMs, 300);
  a->Send(proto::LeaveRoom{true});
  b->Send(proto::LeaveRoom{true});
  ASSERT_TRUE(AwaitCount<proto::LeftRoom>(room, *a, 1) && AwaitCount<proto::LeftRoom>(room, *b, 1));
  // Has to be read right after the leaves, while the 300 ms are still running.
  EXPECT_EQ(room.logic().roomCount(), 2u) << "inactive players keep their rooms for the time-to-live";
  EXPECT_TRUE(room.Until([&] { return a->Poll(), room.logic().roomCount() == 0; }, 2));
}

TEST_P(Limits, ARoomHoldsAtMostTheServersPlayerLimit) {
  NetRoom room(1, GetParam());
  auto host = Greeted(room, "h");
  host->Send(Room("F", 0));  // 0 used to mean "no limit"
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *host, 1));
  EXPECT_EQ(host->Last<proto::JoinedRoom>()->options.maxPlayers, 4);
  std::vector<std::unique_ptr<RawClient>> others;
  // Each Greeted call runs the server until its welcome, so the join sent one turn earlier is
  // handled first. With the host in one of four places, clients 0 to 2 get in and the last is
  // refused.
  for (int i = 0; i < 4; ++i) {
    others.push_back(Greeted(room, "p" + std::to_string(i)));
    others.back()->Send(proto::JoinRoom{"F", ""});
  }
  ASSERT_TRUE(room.Until([&] {
    int answered = 0;
    // The comma polls the client before counting. Each sent one request, so a sum of 4 means that
    // all have their answer, whichever it was.
    for (auto& c : others) answered += (c->Poll(), Count<proto::JoinedRoom>(*c) + Count<proto::OpFailed>(*c));
    return answered == 4;
  }));
  int joined = 0;
  for (auto& c : others) joined += Count<proto::JoinedRoom>(*c);
  EXPECT_EQ(joined, 3);
  EXPECT_EQ(Failures(*others.back(), proto::OpOf<proto::JoinRoom>()), std::vector<int>{proto::kGameFull});
  auto big = Greeted(room, "big");
  big->Send(Room("G", 50));
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *big, 1));
  EXPECT_EQ(big->Last<proto::JoinedRoom>()->options.maxPlayers, 4);
}

TEST_P(Limits, AHelloWithTooManyCallNamesIsRefused) {
  server::ServerOptions o;
  o.maxCallNames = 8;
  o.maxCallNameBytes = 100;
  NetRoom room(1, GetParam(), o);
  // Both limits apply to the two lists taken together: 5 + 4 = 9 names is over 8, and 60 + 60 =
  // 120 bytes is over 100, though each list alone would pass.
  struct Case {
    const char* what;
    std::vector<std::string> owner, host;
  } cases[] = {
      {"too many names", std::vector<std::string>(5, "A"), std::vector<std::string>(4, "B")},
      {"too many bytes", {std::string(60, 'x')}, {std::string(60, 'y')}},
  };
  for (auto& c : cases) {
    // Greeted won't do here: it sends empty call lists and expects a welcome.
    RawClient raw(room);
    raw.Send(proto::Hello{proto::kProtocolVersion, "eu", "u", "n", "b", c.owner, c.host});
    ASSERT_TRUE(room.Until([&] { return raw.Poll(), raw.Last<proto::Kick>() != nullptr; }, 3)) << c.what;
    EXPECT_EQ(raw.Last<proto::Kick>()->reason, proto::KickReason::Limit) << c.what;
    EXPECT_EQ(raw.Last<proto::Welcome>(), nullptr) << c.what;
  }
  RawClient fine(room);
  // Five names of one byte each are within both limits, and repeated names are no reason to
  // refuse.
  fine.Send(proto::Hello{proto::kProtocolVersion, "eu", "u", "n", "b", std::vector<std::string>(4, "A"), {"B"}});
  EXPECT_TRUE(room.Until([&] { return fine.Poll(), fine.Last<proto::Welcome>() != nullptr; }, 3));
}

TEST_P(Limits, AConnectionThatNeverSaysHelloIsDropped) {
  server::ServerOptions o;
  o.helloTimeout = 0.3;
  NetRoom room(1, GetParam(), o);
  RawClient silent(room);
  auto talker = Greeted(room, "t");
  ASSERT_TRUE(room.Until([&] { return silent.Poll(), silent.Last<proto::Kick>() != nullptr; }, 3));
  EXPECT_EQ(silent.Last<proto::Kick>()->reason, proto::KickReason::Limit);
  EXPECT_NE(silent.Last<proto::Kick>()->text.find("no hello"), std::string::npos);
  // Waited for separately, because a kick that reached the client doesn't yet show that the server
  // dropped the connection. The one left is the talker.
  EXPECT_TRUE(room.Until([&] { return room.logic().clientCount() == 1; }, 3));
  talker->Poll();
  EXPECT_EQ(talker->Last<proto::Kick>(), nullptr) << "a client that said hello stays";
}

// All raw clients connect from the same loopback address, so the third goes over the cap of 2.
TEST(LimitsEnet, ConnectionsFromOneAddressAreCapped) {
  server::ServerOptions o;
  o.maxConnectionsPerAddress = 2;
  NetRoom room(1, Mode::Enet, o);
  auto a = Greeted(room, "a"), b = Greeted(room, "b");
  RawClient third(room);
  third.Send(proto::Hello{proto::kProtocolVersion, "eu", "c", "c", net::Link::BuildName(), {}, {}});
  // Refused before it gets a slot: it hears nothing and the server never counts it.
  ASSERT_TRUE(room.Until([&] { return third.Poll(), room.logic().refusals().Total(server::kRefusedPerAddress) > 0; }, 5));
  // The condition is never true, so this just runs half a second more, giving a wrongly sent
  // welcome time to arrive.
  room.Until([&] { return third.Poll(), false; }, 0.5f);
  EXPECT_EQ(third.Last<proto::Welcome>(), nullptr);
  EXPECT_EQ(room.logic().clientCount(), 2u);
}

TEST(LimitsEnet, EveryOneOfManyConnectingAtOnceIsServed) {
  // More connects in one pass than the host reads in a pass: none may be dropped.
  server::ServerOptions o;
  // 0 turns the per-address cap off; the 100 clients below share one address.
  o.maxConnectionsPerAddress = 0;
  NetRoom room(1, Mode::Enet, o);
  std::vector<std::unique_ptr<RawClient>> clients;
  // All clients exist before the first hello is sent, so their connects reach the server close
  // together.
  for (int i = 0; i < 100; ++i) clients.push_back(std::make_unique<RawClient>(room));
  for (auto& c : clients) c->Send(proto::Hello{proto::kProtocolVersion, "eu", "u", "n", "b", {}, {}});
  auto welcomed = [&] {
    int n = 0;
    for (auto& c : clients) n += (c->Poll(), c->Last<proto::Welcome>() != nullptr);
    return n;
  };
  EXPECT_TRUE(room.Until([&] { return welcomed() == 100; }, 10)) << welcomed();
}

TEST_P(Limits, AThousandsOfRoomsLobbyArrivesInPagesBelowThePacketCap) {
  // 4,000 rooms with 64-byte names list to more than ENet's 256 KiB packet cap in one answer.
  server::ServerOptions o;
  // Every room limit is lifted above 4,000, and the message rate below as well, since the maker
  // sends 8,000 messages in a burst. The names alone take 4,000 * 64 = 256,000 of the cap's
  // 262,144 bytes, before any other field.
  o.maxRooms = o.maxRoomsPerConnection = o.maxRoomsPerAddress = o.maxListedRooms = 4096;
  o.ratePerSecond = o.rateBurst = 1e6;
  NetRoom room(1, GetParam(), o);
  auto maker = Greeted(room, "maker");
  const int rooms = 4000;
  std::vector<std::uint8_t> packet;
  for (int i = 0; i < rooms; ++i) {
    // Starts a new packet every 300 rooms. At i = 0 there is nothing to send yet; the turns at 300
    // to 3,900 send 13 full packets, and the last 100 rooms go out after the loop.
    if (i % 300 == 0) {
      if (packet.size() > 1) maker->SendBytes(packet);
      proto::BeginPacket(packet);
    }
    // The number keeps names unique and the dots fill them to 64 bytes: "37" gets 62 dots.
    std::string name = std::to_string(i);
    proto::Encode(Room(name + std::string(64 - name.size(), '.')), packet);
    // Leaving as inactive keeps the room open and lets the same client create the next one.
    proto::Encode(proto::LeaveRoom{true}, packet);
  }
  maker->SendBytes(packet);
  ASSERT_TRUE(room.Until([&] { return maker->Poll(), room.logic().roomCount() == rooms; }, 20)) << room.logic().roomCount();
  // Joins the lobby only once all rooms exist, so the whole list is due in the answer.
  room.Connect(0);
  ASSERT_TRUE(room.rc(0).JoinLobby());
  auto listed = [&] {
    int n = 0;
    // rfind with position 0 tests for a prefix.
    for (auto& e : room.ev(0).events) n += e.rfind("list ", 0) == 0;
    return n;
  };
  ASSERT_TRUE(room.Until([&] { return room.ev(0).Saw("lobby") && listed() == rooms; }, 10)) << listed();
  // Only ENet has a packet cap to run into; no failed send means that no page went over it.
  if (room.enet) {
    EXPECT_EQ(room.enet->sendFailures(), 0u);
  }
}

// The host holds number 1, which leaves 2 and 3 for five players in turn, so numbers must be
// reused.
TEST_P(Limits, ActorNumbersStayBoundedAndAReusedNumberOwnsItsRange) {
  server::ServerOptions o;
  o.maxActorNumber = 3;
  NetRoom room(1, GetParam(), o);
  auto host = Greeted(room, "h");
  host->Send(Room("A"));
  ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *host, 1));
  std::vector<int> actors;
  for (int cycle = 0; cycle < 5; ++cycle) {
    auto p = Greeted(room, "p" + std::to_string(cycle));
    p->Send(proto::JoinRoom{"A", ""});
    ASSERT_TRUE(AwaitCount<proto::JoinedRoom>(room, *p, 1)) << cycle;
    int actor = p->Last<proto::JoinedRoom>()->actor;
    actors.push_back(actor);
    // Counted first, so the wait below is for this cycle's object and not an earlier one.
    int before = Count<proto::Instantiate>(*host);
    // The view id lies in the range of the actor's own number: actor 2 uses 2 * kViewsPerActor +
    // 1. A reused number must be accepted as the owner of that range again.
    p->Send(proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, actor * proto::kViewsPerActor + 1, 1, {}});
    ASSERT_TRUE(AwaitCount<proto::Instantiate>(room, *host, before + 1)) << "actor " << actor;
    EXPECT_EQ(host->Last<proto::Instantiate>()->sender, actor);
    // Leaving for good frees the number, while the host keeps the room open. The wait for LeftRoom
    // makes sure it is free before the next player joins.
    p->Send(proto::LeaveRoom{false});
    ASSERT_TRUE(AwaitCount<proto::LeftRoom>(room, *p, 1));
  }
  for (int a : actors) {
    EXPECT_GE(a, 2);
    EXPECT_LE(a, 3);
  }
  EXPECT_EQ(room.logic().stats().refused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Transports, Limits, testing::Values(Mode::InProcess, Mode::Enet), ModeName);

}  // namespace
}  // namespace nettest
