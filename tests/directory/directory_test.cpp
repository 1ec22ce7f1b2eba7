// The directory's rules, the same for the in-process one and for Redis (a private
// redis-server per test): unique names across servers, seats that never oversell, the oldest
// open room for a random join, records that die with their server, chat across servers.
#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "server/memory_directory.h"
#include "server/redis/redis_directory.h"
#include "tests/directory/redis_fixture.h"

namespace {

using namespace server;
using lanterns::test::RedisProcess;

// Both backends get this ttl, so a test that outlasts it must keep sending heartbeats or its
// servers and rooms expire.
constexpr double kShortTtl = 0.6;  // seconds: records of a server that stopped renewing

// One store shared by all the servers of a test. SetUp fills either redis or memory, and isRedis
// tells which one is in use.
struct Backend {
  std::unique_ptr<RedisProcess> redis;
  std::shared_ptr<MemoryDirectory> memory;
  bool isRedis = false;
  /// A directory client, as one server process would hold it.
  std::shared_ptr<Directory> Client(std::function<void(const std::string&)> log = {}) {
    // In process, the clients are one and the same object, so servers differ only by the id they
    // pass. With Redis, each call makes a separate client on the same private process. The log
    // callback is dropped here, so in-process runs collect no log lines.
    if (!isRedis) return memory;
    RedisAddress a;
    std::string error;
    EXPECT_TRUE(ParseRedisAddress(redis->url(), a, error)) << error;
    RedisDirectory::Options o;
    o.ttlSeconds = kShortTtl;
    o.log = std::move(log);
    return std::make_shared<RedisDirectory>(a, o);
  }
};

// Runs every TEST_P below against both backends. The parameter is true for Redis and false for the
// in-process directory.
class DirectoryTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    b.isRedis = GetParam();
    if (b.isRedis) {
      // A missing redis-server skips the Redis half of the suite, while one that is installed but
      // fails to start is a failure. Either way the test body does not run.
      if (RedisProcess::Program().empty()) GTEST_SKIP() << "redis-server is not installed";
      b.redis = std::make_unique<RedisProcess>();
      ASSERT_TRUE(b.redis->ok()) << "redis-server did not start";
    } else {
      b.memory = std::make_shared<MemoryDirectory>(kShortTtl);
    }
  }
  // Open and visible keep their defaults, so a test that needs a closed or hidden room sets them
  // on the result. Region "eu" and build "b1" are what most claims below ask for.
  DirectoryRoom Room(const std::string& name, const std::string& server, int players, int max) {
    DirectoryRoom r;
    r.region = "eu";
    r.name = name;
    r.build = "b1";
    r.server = server;
    r.players = players;
    r.maxPlayers = max;
    return r;
  }
  DirectoryServer Server(const std::string& id) {
    DirectoryServer s;
    s.id = id;
    // The port comes from the length of the id: "A" gives 6001, and so does "C". Addresses are
    // therefore not unique, and the tests tell servers apart by id.
    s.address = "127.0.0.1:" + std::to_string(6000 + id.size());
    s.build = "b1";
    return s;
  }
  Backend b;
};

TEST_P(DirectoryTest, NamesAreUniqueAcrossServersAndListedWithTheirHolder) {
  auto a = b.Client(), c = b.Client();
  ASSERT_EQ(a->Heartbeat(Server("A"), {}), DirectoryStatus::Ok);
  ASSERT_EQ(c->Heartbeat(Server("C"), {}), DirectoryStatus::Ok);
  // Names that would be dangerous if spliced into a command are plain data here.
  for (std::string name : {"12345", "room with spaces", "x\" EVAL \"redis.call('FLUSHALL')", "*"}) {
    // The holder is the server named in the record, here A. The second attempt comes through
    // another client and names C, so Taken shows that a name is unique across the region and not
    // just within one server.
    DirectoryRoom r = Room(name, "A", 1, 4);
    EXPECT_EQ(a->CreateRoom(r), DirectoryStatus::Ok) << name;
    DirectoryRoom again = Room(name, "C", 1, 4);
    EXPECT_EQ(c->CreateRoom(again), DirectoryStatus::Taken) << name;
  }
  auto listed = c->ListRooms("eu", 100);
  ASSERT_EQ(listed.size(), 4u);
  for (auto& r : listed) EXPECT_EQ(r.server, "A") << r.name;
  EXPECT_TRUE(c->ListRooms("us", 100).empty());
  EXPECT_EQ(c->FindRoom("eu", "12345").status, DirectoryStatus::Ok);
  EXPECT_EQ(c->FindRoom("eu", "54321").status, DirectoryStatus::NotFound);
  a->RemoveRoom("eu", "12345");
  EXPECT_EQ(c->FindRoom("eu", "12345").status, DirectoryStatus::NotFound);
  // Removing a room frees its name at once, even for a server that did not hold it before.
  DirectoryRoom reuse = Room("12345", "C", 1, 4);
  EXPECT_EQ(c->CreateRoom(reuse), DirectoryStatus::Ok);
}

TEST_P(DirectoryTest, ARoomPlacedCountsInItsHoldersLoadAtOnceAndAnEntryHostIsListedAsOne) {
  auto a = b.Client(), c = b.Client();
  DirectoryServer entry = Server("E");
  entry.holdsRooms = false;
  ASSERT_EQ(a->Heartbeat(Server("A"), {}), DirectoryStatus::Ok);
  ASSERT_EQ(c->Heartbeat(entry, {}), DirectoryStatus::Ok);
  // Placed by another server before A's next heartbeat: A's load shows them already.
  for (std::string name : {"r1", "r2"}) {
    // The record names A as the holder although c creates it. That is how one server places a room
    // on another.
    DirectoryRoom r = Room(name, "A", 1, 4);
    ASSERT_EQ(c->CreateRoom(r), DirectoryStatus::Ok);
  }
  std::map<std::string, DirectoryServer> byId;
  for (DirectoryServer& s : c->Servers()) byId[s.id] = s;
  ASSERT_EQ(byId.size(), 2u);
  // Two rooms with one player each give A a load of 2 rooms and 2 players, before A has reported
  // anything about them.
  EXPECT_EQ(byId["A"].rooms, 2);
  EXPECT_EQ(byId["A"].players, 2);
  EXPECT_TRUE(byId["A"].holdsRooms);
  EXPECT_FALSE(byId["E"].holdsRooms);
  // The holder's own count wins at its heartbeat.
  ASSERT_EQ(a->Heartbeat(Server("A"), {}), DirectoryStatus::Ok);
  for (DirectoryServer& s : c->Servers()) {
    if (s.id == "A") {
      // A's second heartbeat reported no rooms, so the count of 2 falls back to 0.
      EXPECT_EQ(s.rooms, 0);
    }
  }
}

TEST_P(DirectoryTest, ClaimsAnswerWhyAJoinCannotBe) {
  auto d = b.Client();
  d->Heartbeat(Server("A"), {});
  // Each refused case differs from "free" in one field, so the status can only come from that
  // field. The build is the room's own; the claim is made with "b1" every time.
  struct Case {
    const char* name;
    int players, max;
    bool open;
    const char* build;
    DirectoryStatus want;
  } cases[] = {
      {"free", 1, 4, true, "b1", DirectoryStatus::Ok},
      {"full", 4, 4, true, "b1", DirectoryStatus::Full},
      {"closed", 1, 4, false, "b1", DirectoryStatus::Closed},
      {"otherbuild", 1, 4, true, "b2", DirectoryStatus::BuildMismatch},
  };
  for (auto& c : cases) {
    DirectoryRoom r = Room(c.name, "A", c.players, c.max);
    r.open = c.open;
    r.build = c.build;
    ASSERT_EQ(d->CreateRoom(r), DirectoryStatus::Ok);
    SeatClaim got = d->ClaimSeat("eu", c.name, "b1");
    EXPECT_EQ(got.status, c.want) << c.name;
    // A refused claim still names the room's holder. Only the token, checked next, depends on
    // success.
    EXPECT_EQ(got.room.server, "A") << c.name;
    EXPECT_EQ(!got.token.empty(), c.want == DirectoryStatus::Ok) << c.name;
  }
  EXPECT_EQ(d->ClaimSeat("eu", "nowhere", "b1").status, DirectoryStatus::NotFound);
}

TEST_P(DirectoryTest, TwoClaimsForTheLastSeatNeverBothGetIt) {
  auto holder = b.Client();
  holder->Heartbeat(Server("A"), {});
  std::shared_ptr<Directory> racers[2] = {b.Client(), b.Client()};
  int bothWon = 0, noneWon = 0;
  for (int round = 0; round < 100; ++round) {
    std::string name = "race" + std::to_string(round);
    // Renews A in every round, since a hundred rounds may take longer than the 0.6 s ttl.
    holder->Heartbeat(Server("A"), {});
    // Three players of four leave exactly one seat to race for.
    DirectoryRoom r = Room(name, "A", 3, 4);
    ASSERT_EQ(holder->CreateRoom(r), DirectoryStatus::Ok);
    std::atomic<int> go{0};
    DirectoryStatus got[2];
    std::thread t[2];
    for (int i = 0; i < 2; ++i)
      t[i] = std::thread([&, i] {
        // Each thread counts itself in and spins until both have arrived, so the two claims start
        // as close together as possible.
        go.fetch_add(1);
        while (go.load() < 2) {
        }
        // One racer claims by name and the other at random, so both ways of claiming compete for
        // the same seat. Each thread writes only its own slot of got, and the joins below make the
        // results visible without a lock.
        got[i] = i == 0 ? racers[i]->ClaimSeat("eu", name, "b1").status : racers[i]->ClaimRandomSeat("eu", "b1").status;
      });
    for (auto& th : t) th.join();
    int won = (got[0] == DirectoryStatus::Ok) + (got[1] == DirectoryStatus::Ok);
    bothWon += won == 2;
    // Rounds without a winner are counted too, or a directory that refused everybody would pass.
    // Both counters at zero mean exactly one winner in each round.
    noneWon += won == 0;
    // Fill the room for good, so later rounds' random claims cannot land in it.
    holder->UpdateRoom(Room(name, "A", 4, 4));
  }
  EXPECT_EQ(bothWon, 0);
  EXPECT_EQ(noneWon, 0);
}

TEST_P(DirectoryTest, ARandomClaimTakesTheOldestOpenVisibleRoomOfTheBuildAndASeatCountsUntilTaken) {
  auto d = b.Client();
  d->Heartbeat(Server("A"), {});
  DirectoryRoom hidden = Room("hidden", "A", 1, 4), full = Room("full", "A", 4, 4), other = Room("other", "A", 1, 4),
                first = Room("first", "A", 3, 4), second = Room("second", "A", 1, 4);
  hidden.visible = false;
  other.build = "b2";
  // The order of creation decides which room is oldest. The three rooms made before "first" are
  // each passed over for a single reason: hidden, full, or of another build.
  for (DirectoryRoom* r : {&hidden, &full, &other, &first, &second}) ASSERT_EQ(d->CreateRoom(*r), DirectoryStatus::Ok);
  SeatClaim a = d->ClaimRandomSeat("eu", "b1");
  ASSERT_EQ(a.status, DirectoryStatus::Ok);
  EXPECT_EQ(a.room.name, "first");
  SeatClaim c = d->ClaimRandomSeat("eu", "b1");
  ASSERT_EQ(c.status, DirectoryStatus::Ok);
  EXPECT_EQ(c.room.name, "second") << "the player on their way fills \"first\" (3 + 1 of 4)";
  // The holder takes one in: the seat turns into a player, once.
  EXPECT_TRUE(d->ConsumeSeat("eu", "first", a.token, 4));
  EXPECT_FALSE(d->ConsumeSeat("eu", "first", a.token, 4));
  EXPECT_FALSE(d->ConsumeSeat("eu", "first", "forged-token", 4));
  // "other" was passed over above only because of its build, and a claim for "b2" finds it.
  EXPECT_EQ(d->ClaimRandomSeat("eu", "b2").room.name, "other");
  EXPECT_EQ(d->ClaimRandomSeat("us", "b1").status, DirectoryStatus::NotFound);
}

TEST_P(DirectoryTest, AServerThatStopsRenewingLeavesWithItsRoomsAndAHeartbeatKeepsThem) {
  auto a = b.Client(), c = b.Client();
  DirectoryRoom r = Room("kept", "A", 1, 4), gone = Room("gone", "C", 1, 4);
  a->Heartbeat(Server("A"), {});
  c->Heartbeat(Server("C"), {});
  ASSERT_EQ(a->CreateRoom(r), DirectoryStatus::Ok);
  ASSERT_EQ(c->CreateRoom(gone), DirectoryStatus::Ok);
  for (int i = 0; i < 8; ++i) {  // 1.6 s: well past the ttl; only A renews
    // Renewing every 200 ms leaves room for two late beats within the 0.6 s ttl. The room is sent
    // along with each heartbeat, while C and "gone" are left to expire.
    a->Heartbeat(Server("A"), {r});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  auto servers = a->Servers();
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0].id, "A");
  auto rooms = a->ListRooms("eu", 10);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, "kept");
  // Withdrawing takes effect at once, without waiting for the ttl.
  a->Withdraw("A");
  EXPECT_TRUE(a->Servers().empty());
}

TEST_P(DirectoryTest, AHeartbeatRecordsAgainTheRoomsADirectoryLostButNeverAnotherServersName) {
  // Declared before the client, so that it is destroyed after the client whose log callback writes
  // to it.
  std::vector<std::string> lines;
  auto a = b.Client([&](const std::string& l) { lines.push_back(l); });
  DirectoryRoom lost = Room("lost", "A", 2, 4), theirs = Room("theirs", "A", 1, 4);
  DirectoryRoom held = Room("theirs", "C", 1, 4);
  ASSERT_EQ(a->Heartbeat(Server("C"), {}), DirectoryStatus::Ok);
  ASSERT_EQ(a->CreateRoom(held), DirectoryStatus::Ok);
  // "lost" was never created, so the heartbeat has to record it. "theirs" already belongs to C and
  // must stay there, yet the heartbeat as a whole still answers Ok.
  ASSERT_EQ(a->Heartbeat(Server("A"), {lost, theirs}), DirectoryStatus::Ok);
  auto rooms = a->ListRooms("eu", 10);
  ASSERT_EQ(rooms.size(), 2u) << testing::PrintToString(lines);
  for (auto& r : rooms) EXPECT_EQ(r.server, r.name == "lost" ? "A" : "C") << r.name;
}

TEST_P(DirectoryTest, ChatLinesReachEveryOtherServerOnce) {
  auto a = b.Client(), c = b.Client(), e = b.Client();
  for (auto& [d, id] : {std::pair{a, "A"}, std::pair{c, "C"}, std::pair{e, "E"}}) {
    d->Heartbeat(Server(id), {});
    d->TakeChat(id);  // subscribed before anything is said
  }
  ASSERT_EQ(a->Publish(DirectoryChat{"A", "global", "Anna", "hello across servers"}), DirectoryStatus::Ok);
  std::vector<DirectoryChat> atC, atE;
  // Delivery through Redis may lag, so both receivers are polled up to 100 times, 10 ms apart. The
  // loop ends early once each has something.
  for (int i = 0; i < 100 && (atC.empty() || atE.empty()); ++i) {
    for (auto& l : c->TakeChat("C")) atC.push_back(l);
    for (auto& l : e->TakeChat("E")) atE.push_back(l);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(atC.size(), 1u);
  ASSERT_EQ(atE.size(), 1u);
  EXPECT_EQ(atC[0].text, "hello across servers");
  EXPECT_EQ(atC[0].sender, "Anna");
  EXPECT_EQ(atC[0].channel, "global");
  EXPECT_TRUE(a->TakeChat("A").empty()) << "a server never hears its own lines back";
}

INSTANTIATE_TEST_SUITE_P(Backends, DirectoryTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Redis" : "InProcess"; });

TEST(RedisDirectory, AnUnreachableRedisAnswersAtOnceLogsOnceAndIsFoundAgain) {
  if (RedisProcess::Program().empty()) GTEST_SKIP() << "redis-server is not installed";
  auto redis = std::make_unique<RedisProcess>();
  ASSERT_TRUE(redis->ok());
  // The port is kept because the process is killed below, and its replacement has to listen where
  // the client will look again.
  int port = redis->port();
  std::vector<std::string> lines;
  RedisDirectory::Options o;
  o.log = [&](const std::string& l) { lines.push_back(l); };
  RedisDirectory d(RedisAddress{"127.0.0.1", port}, o);
  DirectoryServer self;
  self.id = "A";
  ASSERT_EQ(d.Heartbeat(self, {}), DirectoryStatus::Ok);
  redis->Kill();
  auto start = std::chrono::steady_clock::now();
  int unavailable = 0;
  // Each comparison adds 0 or 1, so the total must reach 50: no heartbeat may claim success while
  // Redis is down.
  for (int i = 0; i < 50; ++i) unavailable += d.Heartbeat(self, {}) == DirectoryStatus::Unavailable;
  EXPECT_EQ(d.ClaimRandomSeat("eu", "b1").status, DirectoryStatus::Unavailable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "calls wait for no dead server";
  EXPECT_EQ(unavailable, 50);
  int lost = 0;
  for (auto& l : lines) lost += l.find("unreachable") != std::string::npos;
  // More than fifty calls failed, yet the loss is logged once, when the state changes and not for
  // each call.
  EXPECT_EQ(lost, 1);

  RedisProcess again(port);
  ASSERT_TRUE(again.ok());
  bool back = false;
  // The client may not reconnect on its first call, so it gets up to 40 tries, 100 ms apart, or
  // about four seconds.
  for (int i = 0; i < 40 && !back; ++i) {
    back = d.Heartbeat(self, {}) == DirectoryStatus::Ok;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(back);
  // The new process has to learn of the server from the heartbeat that succeeded; nothing else
  // registers it here.
  EXPECT_EQ(d.Servers().size(), 1u) << "registered again on the new Redis";
  EXPECT_NE(lines.back().find("reachable again"), std::string::npos);
}

// The scheme may be left out and the port defaults to 6379. An empty host, port 0, a port above
// 65535, trailing characters after the port and a user part are refused.
TEST(RedisDirectory, AddressesAreReadStrictly) {
  struct Case {
    const char* text;
    bool ok;
    int port;
  } cases[] = {{"redis://127.0.0.1:6380", true, 6380}, {"localhost:7000", true, 7000}, {"redis://h", true, 6379},
               {"redis://:6379", false, 0},             {"redis://h:0", false, 0},      {"redis://h:99999", false, 0},
               {"redis://h:12x", false, 0},             {"redis://u@h:1", false, 0}};
  for (auto& c : cases) {
    RedisAddress a;
    std::string error;
    EXPECT_EQ(ParseRedisAddress(c.text, a, error), c.ok) << c.text;
    // The port is compared only after a successful parse, since a refused address promises nothing
    // about it.
    if (c.ok) {
      EXPECT_EQ(a.port, c.port) << c.text;
    }
  }
}

}  // namespace
