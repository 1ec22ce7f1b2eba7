// Three `lanterns-server` processes on one private redis-server, and room clients of this
// process connected to different ones: quick plays fill rooms across servers, a room code
// made on one is joined through another, global chat crosses servers, a killed server leaves
// the lobby's list, and the servers ride out a restart of Redis.
#include <signal.h>

#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "net/net_types.h"
#include "net/room_client.h"
#include "net/room_types.h"
#include "server/redis/redis_directory.h"
#include "tests/directory/quick_player.h"
#include "tests/directory/redis_fixture.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using lanterns::test::ChildProcess;
using lanterns::test::QuickPlayer;
using lanterns::test::RedisProcess;

// Runs real server processes against a real Redis and judges them from outside: by the state of
// room clients stepped in this process, by the servers' captured output and, in the last test, by
// the directory itself. The fixture starts Redis first, since the servers get its url on their
// command line, and keeps the port each server reports. A test calls MakeClients before any other
// client helper, because they all reach through the harness it creates. Requests are answered
// later, so the tests wait with Until or Seconds.
std::string LogText(engine::World& w) {
  std::string out;
  for (auto& l : w.log().lines()) out += l.text + "\n";
  return out;
}

class ServersTest : public testing::Test {
 protected:
  void SetUp() override {
    if (RedisProcess::Program().empty()) GTEST_SKIP() << "redis-server is not installed";
    exe = std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-server";
    if (!fs::exists(exe)) GTEST_SKIP() << "build lanterns-server first";
    redis = std::make_unique<RedisProcess>();
    ASSERT_TRUE(redis->ok());
    for (int i = 0; i < 3; ++i) StartServer(i);
  }
  void StartServer(int i) {
    // Port 0 lets each process take a free port, so the three run side by side;
    // WaitForListeningPort then learns which one it got.
    servers[i] = std::make_unique<ChildProcess>(std::vector<std::string>{
        exe, "--bind", "127.0.0.1", "--port", "0", "--workers", "1", "--directory", redis->url(), "--content",
        lanterns::test::SourceDir() + "/content", "--status-interval", "0"});
    ports[i] = servers[i]->WaitForListeningPort(5);
    ASSERT_NE(ports[i], 0) << servers[i]->out;
  }
  /// `n` clients; client k talks to server k % 3 (or `only` when given).
  void MakeClients(int n, int only = -1) {
    // By default client 4 goes to server 4 % 3 = 1; MakeClients(4, 0) sends all four to server 0.
    h = lanterns::test::MakeLobbyClients(n, 11, [&](int k) { return ports[only >= 0 ? only : k % 3]; }, players);
  }
  net::RoomSession& rc(int k) { return net::RoomSession::Of(h->world(k)); }
  net::ChatChannels& chat(int k) { return net::ChatChannels::Of(h->world(k)); }
  bool Until(const std::function<bool()>& f, float seconds = 10) { return h->Until(f, seconds); }
  void Connect(int k) {
    rc(k).ConnectUsingSettings();
    ASSERT_TRUE(Until([&] { return rc(k).IsConnectedAndReady(); })) << "client " << k;
  }

  std::string exe;
  // Members are destroyed in reverse order: the clients go first, then the servers, and Redis
  // last, so no server loses its directory during teardown.
  std::unique_ptr<RedisProcess> redis;
  std::unique_ptr<ChildProcess> servers[3];
  int ports[3] = {0, 0, 0};
  std::unique_ptr<lanterns::test::Harness> h;
  std::vector<QuickPlayer*> players;
};

TEST_F(ServersTest, TwelveQuickPlaysThroughThreeServersFillThreeRoomsOfFour) {
  MakeClients(12);
  // Each client is in its room before the next one asks, so a random join can find the seats left.
  // Client 0 finds no room and makes one, clients 1 to 3 fill it, and client 4 has to make the
  // next.
  for (int k = 0; k < 12; ++k) {
    Connect(k);
    ASSERT_TRUE(rc(k).JoinRandomRoom());
    ASSERT_TRUE(Until([&] { return rc(k).InRoom(); })) << "client " << k << ": " << testing::PrintToString(players[k]->failures);
  }
  // A client's player count grows as later players arrive, so wait until all twelve have caught
  // up.
  ASSERT_TRUE(Until([&] {
    for (int k = 0; k < 12; ++k)
      if (rc(k).currentRoom()->playerCount != 4) return false;
    return true;
  })) << "every room ends with four players";
  std::map<std::string, int> rooms;
  for (int k = 0; k < 12; ++k) ++rooms[rc(k).currentRoom()->name];
  EXPECT_EQ(rooms.size(), 3u);
  for (auto& [name, n] : rooms) EXPECT_EQ(n, 4) << name;
  // The players kept the nicknames they came with, across the moves.
  for (int k = 0; k < 12; ++k)
    for (const net::Player& p : rc(k).PlayerList()) EXPECT_FALSE(p.nickName.empty()) << "client " << k;
}

TEST_F(ServersTest, ARoomCodeMadeOnOneServerIsJoinedThroughAnotherAndChatCrossesServers) {
  MakeClients(3);
  for (int k = 0; k < 3; ++k) Connect(k);
  net::RoomOptions hidden;
  hidden.maxPlayers = 4;
  hidden.isVisible = false;
  ASSERT_TRUE(rc(0).CreateRoom("54321", hidden));
  ASSERT_TRUE(Until([&] { return rc(0).InRoom(); }));
  ASSERT_TRUE(rc(1).JoinRoom("54321"));
  ASSERT_TRUE(Until([&] { return rc(1).InRoom() && rc(0).currentRoom()->playerCount == 2; }))
      << testing::PrintToString(players[1]->failures);
  EXPECT_EQ(rc(1).currentRoom()->name, "54321");
  // Read(0) takes in what the servers have printed so far, so `out` is searched only after it.
  for (auto& s : servers) s->Read(0);
  EXPECT_NE(servers[0]->out.find("room created: \"54321\""), std::string::npos) << servers[0]->out;
  EXPECT_NE(servers[1]->out.find("sent to"), std::string::npos) << "the join went through server 1 first";
  // A name is one room across servers.
  ASSERT_TRUE(rc(2).CreateRoom("54321", hidden));
  // CreateRoom returning true is not the answer: the refusal comes later, through
  // OnCreateRoomFailed.
  ASSERT_TRUE(Until([&] { return !players[2]->failures.empty(); }));
  EXPECT_NE(players[2]->failures[0].find("already exists"), std::string::npos) << players[2]->failures[0];

  chat(2).Subscribe("global", 0);
  // Nothing here reports that the subscription has arrived, so give it time; a line published too
  // early could be missed.
  h->Seconds(0.5f);
  chat(1).Publish("global", "hello from another server");
  std::vector<net::ChatLine> got;
  ASSERT_TRUE(Until([&] {
    for (auto& l : chat(2).TakeMessages()) got.push_back(l);
    return !got.empty();
  }));
  EXPECT_EQ(got[0].text, "hello from another server");
  // rfind from position 0 is a prefix test: the sender may carry more after the nickname.
  EXPECT_EQ(got[0].sender.rfind("player1", 0), 0u) << got[0].sender;
}

TEST_F(ServersTest, AKilledServerLeavesTheListAndARestartedRedisIsJoinedAgain) {
  MakeClients(4, 0);
  for (int k = 0; k < 4; ++k) Connect(k);
  // Three rooms made through server 0: the least loaded server makes each, so one each.
  for (int k = 0; k < 3; ++k) {
    net::RoomOptions o;
    o.maxPlayers = 4;
    ASSERT_TRUE(rc(k).CreateRoom("room" + std::to_string(k), o));
    ASSERT_TRUE(Until([&] { return rc(k).InRoom(); })) << testing::PrintToString(players[k]->failures);
    // Placed by old loads, the next room could land on a server that already has one, and the
    // check below wants a room on each.
    h->Seconds(1.2f);  // the loads the servers report
  }
  for (int i = 0; i < 3; ++i) {
    servers[i]->Read(0);
    EXPECT_NE(servers[i]->out.find("room created"), std::string::npos) << "server " << i << ":\n" << servers[i]->out;
  }
  // Client 3 watches the lobby on server 0 while server 2 dies.
  ASSERT_TRUE(rc(3).JoinLobby());
  ASSERT_TRUE(Until([&] { return players[3]->listed.size() == 3; }));
  servers[2]->Kill();
  auto killedAt = std::chrono::steady_clock::now();
  // The wait is longer than the five seconds allowed below, so a late removal is told apart from
  // one that never comes.
  ASSERT_TRUE(Until([&] { return players[3]->listed.size() == 2; }, 12));
  EXPECT_LT(std::chrono::steady_clock::now() - killedAt, std::chrono::seconds(5));

  redis->Kill();
  // Time for the servers to notice the outage and log it. The restart uses the same port, so their
  // url still holds.
  h->Seconds(1.5f);
  redis->Start();
  ASSERT_TRUE(redis->ok());
  server::RedisAddress a{"127.0.0.1", redis->port()};
  // Redis saves nothing to disk and comes back empty, so what the watcher finds was written after
  // the restart.
  server::RedisDirectory watcher(a, {});
  bool back = false;
  for (int i = 0; i < 60 && !back; ++i) {
    h->Seconds(0.1f);
    back = watcher.Servers().size() == 2;
  }
  EXPECT_TRUE(back) << "the two live servers register again";
  for (int i = 0; i < 2; ++i) {
    servers[i]->Read(0);
    EXPECT_NE(servers[i]->out.find("reachable again"), std::string::npos) << servers[i]->out;
    EXPECT_NE(servers[i]->out.find("unreachable"), std::string::npos) << servers[i]->out;
  }
  h->Seconds(1.5f);
  EXPECT_EQ(watcher.ListRooms("eu", 10).size(), 2u) << "their rooms are recorded again\n" << servers[0]->out;
  // The players of the killed server took the disconnect path; the others never noticed.
  std::string port2 = std::to_string(ports[2]);
  for (int k = 0; k < 3; ++k) {
    // All clients came in through server 0, so server 2's port is in a client's log only if it was
    // sent there. The ':' and ';' around it keep 4000 from matching inside 40001.
    bool wasOnKilled = LogText(h->world(k)).find(":" + port2 + ";") != std::string::npos;
    if (wasOnKilled) EXPECT_TRUE(Until([&] { return !rc(k).InRoom(); }, 12)) << "client " << k << " learns its server is gone";
    else EXPECT_TRUE(rc(k).InRoom()) << "client " << k << ":\n" << LogText(h->world(k));
  }
}

}  // namespace
