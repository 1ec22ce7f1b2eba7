// lanterns-server as a process: it reports its port, serves a client, prints a line per room
// created and closed, and stops cleanly on SIGTERM.
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/net/net_fixture.h"
#include "tests/support/child_process.h"

namespace nettest {
namespace {

// lanterns-server on a free loopback port, without content.
lanterns::test::ChildProcess StartServer(const std::string& exe) {
  // Port 0 lets the system pick a free port, so runs side by side can't collide. The number is
  // known only from the server's output, which is why callers go through WaitForListeningPort
  // before they connect.
  return lanterns::test::ChildProcess({exe, "--bind", "127.0.0.1", "--port", "0", "--content", "/nonexistent"});
}

TEST(ServerBinary, ServesAClientLogsRoomsAndStopsOnSigterm) {
  std::string exe = std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-server";
  // A build without the server target skips here instead of failing on a process that can't start.
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "build lanterns-server first";
  lanterns::test::ChildProcess server = StartServer(exe);
  int port = server.WaitForListeningPort(2);
  ASSERT_GT(port, 0) << server.out;
  EXPECT_TRUE(server.Saw("accepting any template name"));

  lanterns::test::Harness h(1, 1, MakeContent());
  // Reads the child's output before each frame, so the Saw conditions in the Until calls below
  // notice lines printed while the harness runs. The hook holds a reference to `server`, which is
  // declared before `h` and so outlives it.
  h.beforeFrame = [&] { server.Read(1); };
  auto& rc = net::RoomSession::Of(h.world());
  // Points the region at the child's port; this has to happen before ConnectUsingSettings.
  net::Link::Of(h.world()).settings().regionAddresses["eu"] = "127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(rc.ConnectUsingSettings());
  ASSERT_TRUE(h.Until([&] { return rc.IsConnectedAndReady(); }, 10)) << server.out;
  ASSERT_TRUE(rc.CreateRoom("55555", {.maxPlayers = 4}));
  // The client's state and the server's log line arrive by separate ways, so one condition waits
  // for both.
  ASSERT_TRUE(h.Until([&] { return rc.InRoom() && server.Saw("room created: \"55555\""); }, 10)) << server.out;
  // `false` leaves for good. This was the only player, so the room must close at once and be
  // logged.
  ASSERT_TRUE(rc.LeaveRoom(false));
  ASSERT_TRUE(h.Until([&] { return server.Saw("room closed: \"55555\""); }, 10)) << server.out;
  rc.Disconnect();
  // Stop comes before the check for "stopping", a line the server prints only on its way out.
  EXPECT_EQ(server.Stop(), 0) << server.out;
  EXPECT_TRUE(server.Saw("stopping")) << server.out;
}

// No client ever connects, so every counter in the line has a known value: zero.
TEST(ServerBinary, WritesAStatusLineWithTheRefusalsInAll) {
  std::string exe = std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-server";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "build lanterns-server first";
  lanterns::test::ChildProcess server(
      {exe, "--bind", "127.0.0.1", "--port", "0", "--content", "/nonexistent", "--status-interval", "0.2"});
  ASSERT_GT(server.WaitForListeningPort(2), 0) << server.out;
  // Gives up after 100 reads without failing by itself; the expectations below then report the
  // missing line together with all the output.
  for (int i = 0; i < 100 && !server.Saw("status: port"); ++i) server.Read(20);
  // The text ends at "core " so that the figure after it, which varies from run to run, is not
  // pinned.
  EXPECT_TRUE(server.Saw("0 rooms, 0 connections, 0 kicked, core ")) << server.out;
  EXPECT_TRUE(server.Saw("0 new rooms refused as full; traffic in 0 datagrams 0 bytes, out 0 datagrams 0 bytes; 0 "
                          "connections refused or dropped in all")) << server.out;
  EXPECT_EQ(server.Stop(), 0) << server.out;
}

// The expected values come from a default-constructed ServerOptions, not from literals, so a
// default changed in only one of the two places fails here.
TEST(ServerBinary, HelpListsEveryLimitWithItsDefault) {
  std::string exe = std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-server";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "build lanterns-server first";
  std::string help;
  // If popen fails, `help` stays empty and each check below fails with the flag it looked for.
  if (FILE* p = popen((exe + " --help").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) help.append(buf, n);
    pclose(p);
  }
  server::ServerOptions d;
  // Stream formatting drops trailing zeros: 0.5 gives "0.5", where std::to_string would give
  // "0.500000".
  auto num = [](double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  };
  std::pair<const char*, std::string> limits[] = {
      {"--tick-hz", num(d.tickHz)},
      {"--max-connections", std::to_string(d.maxConnections)},
      {"--max-connections-per-address", std::to_string(d.maxConnectionsPerAddress)},
      {"--max-queued-bytes", std::to_string(d.maxQueuedBytesPerPeer)},
      {"--max-queued-total", std::to_string(d.maxQueuedBytesTotal)},
      {"--hello-timeout", num(d.helloTimeout)},
      {"--max-call-names", std::to_string(d.maxCallNames)},
      {"--max-call-name-bytes", std::to_string(d.maxCallNameBytes)},
      {"--max-rooms", std::to_string(d.maxRooms)},
      {"--admit-busy", num(d.admitBusyFraction)},
      {"--max-rooms-per-connection", std::to_string(d.maxRoomsPerConnection)},
      {"--max-rooms-per-address", std::to_string(d.maxRoomsPerAddress)},
      {"--max-players", std::to_string(d.maxPlayersPerRoom)},
      {"--max-player-ttl-ms", std::to_string(d.maxPlayerTtlMs)},
      {"--max-listed-rooms", std::to_string(d.maxListedRooms)},
      {"--max-name-bytes", std::to_string(d.maxNameBytes)},
      {"--max-nick-bytes", std::to_string(d.maxNickBytes)},
      {"--max-cached", std::to_string(d.maxCachedPerRoom)},
      {"--max-cached-bytes", std::to_string(d.maxCachedBytesPerRoom)},
      {"--max-relayed-bytes", std::to_string(d.maxRelayedBytes)},
      {"--unknown-view-offence", num(d.unknownViewOffence)},
      {"--chat-history", std::to_string(d.chatHistory)},
      {"--max-chat-channels", std::to_string(d.maxChatChannels)},
      {"--max-chat-subscriptions", std::to_string(d.maxChatSubscriptions)},
      {"--max-chat-text-bytes", std::to_string(d.maxChatTextBytes)},
      {"--chat-rate", num(d.chatRatePerSecond)},
      {"--chat-burst", num(d.chatBurst)},
      {"--chat-flood-offence", num(d.chatFloodOffence)},
  };
  for (auto& [flag, value] : limits) {
    // Matches the flag, a placeholder in capitals, then "=" and the default. The closing \b keeps
    // a prefix from passing: an expected 16 does not match "=160".
    std::regex line(std::string(flag) + " [A-Z]+=" + value + "\\b");
    EXPECT_TRUE(std::regex_search(help, line)) << flag << " with default " << value << " in:\n" << help;
  }
  // For these only the flag and its placeholder are looked for, with no default value.
  for (const char* flag : {"--directory URL", "--public-address HOST:PORT", "--workers INT"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag << " in:\n" << help;
}

}  // namespace
}  // namespace nettest
