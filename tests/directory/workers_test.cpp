// One `lanterns-server --workers 3` (no Redis: its workers share an in-process directory).
// Players all come in on the one port the workers share; the kernel spreads them over the
// workers' entry hosts, and every room is placed on a worker and reached by redirect.
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "net/net_types.h"
#include "net/room_client.h"
#include "net/room_types.h"
#include "tests/directory/quick_player.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using lanterns::test::ChildProcess;
using lanterns::test::QuickPlayer;

// The distinct numbers `pattern`'s first group matches in `text`.
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> out;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

class WorkersTest : public testing::Test {
 protected:
  void SetUp() override {
    exe = std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-server";
    if (!fs::exists(exe)) GTEST_SKIP() << "build lanterns-server first";
    server = std::make_unique<ChildProcess>(std::vector<std::string>{
        exe, "--bind", "127.0.0.1", "--port", "0", "--workers", "3", "--content",
        lanterns::test::SourceDir() + "/content", "--status-interval", "0"});
    port = server->WaitForListeningPort(5);
    ASSERT_NE(port, 0) << server->out;
  }
  void MakeClients(int n) {
    h = lanterns::test::MakeLobbyClients(n, 13, [&](int) { return port; }, players);
  }
  net::RoomSession& rc(int k) { return net::RoomSession::Of(h->world(k)); }
  bool Until(const std::function<bool()>& f, float seconds = 10) { return h->Until(f, seconds); }
  void Connect(int k) {
    rc(k).ConnectUsingSettings();
    ASSERT_TRUE(Until([&] { return rc(k).IsConnectedAndReady(); })) << "client " << k << "\n" << server->out;
  }
  std::string ServerLog() {
    server->Read(0);
    return server->out;
  }

  std::string exe;
  std::unique_ptr<ChildProcess> server;
  int port = 0;
  std::unique_ptr<lanterns::test::Harness> h;
  std::vector<QuickPlayer*> players;
};

TEST_F(WorkersTest, QuickPlaysThroughTheSharedPortFillRoomsOfFourOneOnEachWorker) {
  MakeClients(12);
  for (int k = 0; k < 12; ++k) {
    Connect(k);
    ASSERT_TRUE(rc(k).JoinRandomRoom());
    ASSERT_TRUE(Until([&] { return rc(k).InRoom(); })) << "client " << k << ": " << testing::PrintToString(players[k]->failures);
  }
  std::map<std::string, int> rooms;
  for (int k = 0; k < 12; ++k) ++rooms[rc(k).currentRoom()->name];
  EXPECT_EQ(rooms.size(), 3u);
  for (auto& [name, n] : rooms) EXPECT_EQ(n, 4) << name;
  std::string log = ServerLog();
  // Each room went to the least loaded worker, counted as the rooms were placed; none was made
  // by an entry host.
  EXPECT_EQ(Matches(log, R"(worker (\d)\] room created)").size(), 3u) << log;
  EXPECT_TRUE(Matches(log, R"(entry (\d)\] room created)").empty()) << log;
  // Twelve clients, each on a socket of its own, came in through more than one worker's entry.
  EXPECT_GE(Matches(log, R"(entry (\d)\] client \d+ sent to)").size(), 2u) << log;
  // Every player was moved off the shared port to their room's worker.
  for (int k = 0; k < 12; ++k) {
    bool moved = false;
    for (auto& l : h->world(k).log().lines()) moved |= l.text.find("; moving there") != std::string::npos;
    EXPECT_TRUE(moved) << "client " << k;
  }
}

TEST_F(WorkersTest, APlayerWhoLostTheConnectionComesBackThroughTheSharedPortToTheirFullRoom) {
  MakeClients(4);
  net::RoomOptions o;
  o.maxPlayers = 4;
  o.playerTtl = 30000;
  for (int k = 0; k < 4; ++k) Connect(k);
  ASSERT_TRUE(rc(0).CreateRoom("24680", o));
  ASSERT_TRUE(Until([&] { return rc(0).InRoom(); })) << testing::PrintToString(players[0]->failures);
  for (int k = 1; k < 4; ++k) {
    ASSERT_TRUE(rc(k).JoinRoom("24680"));
    ASSERT_TRUE(Until([&] { return rc(k).InRoom(); })) << testing::PrintToString(players[k]->failures);
  }
  int actor = rc(3).LocalPlayer().actorNumber;
  // Client 3's link drops; its seat waits for it, so the room stays full to anyone else.
  rc(3).Disconnect();
  ASSERT_TRUE(Until([&] { return rc(3).state() == net::ClientState::Disconnected; }));
  Connect(3);
  ASSERT_TRUE(rc(3).JoinRoom("24680"));
  ASSERT_TRUE(Until([&] { return rc(3).InRoom(); })) << testing::PrintToString(players[3]->failures) << "\n"
                                                     << ServerLog();
  EXPECT_EQ(rc(3).LocalPlayer().actorNumber, actor) << "the same player, not a new one";
  EXPECT_EQ(rc(0).currentRoom()->playerCount, 4);
}

TEST_F(WorkersTest, ASecondServerOnTheSharedPortIsRefusedNotMixedIn) {
  ChildProcess second({exe, "--bind", "127.0.0.1", "--port", std::to_string(port), "--workers", "2", "--content",
                       lanterns::test::SourceDir() + "/content", "--status-interval", "0"});
  EXPECT_EQ(second.Wait(5), 1) << second.out;
  EXPECT_NE(second.out.find("in use"), std::string::npos) << second.out;
}

}  // namespace
