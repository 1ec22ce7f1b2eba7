// Two `lanterns` processes and a `lanterns-server` process on loopback UDP: the first player's
// quick play makes a room and starts the level, the second one's joins it and follows, and a
// chat line travels each way. Kept to a few seconds of real time.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

using Child = lanterns::test::ChildProcess;

// The first JSON line of `out` (a dump).
nlohmann::json FirstDump(const std::string& out) {
  std::size_t at = out.find("{\"client\"");
  if (at == std::string::npos) return {};
  return nlohmann::json::parse(out.substr(at, out.find('\n', at) - at), nullptr, false);
}

std::string ChatShown(const nlohmann::json& dump) {
  if (!dump.is_object()) return "<no dump>";
  for (auto& o : dump["objects"])
    if (o["name"] == "ChatContent") return o["components"]["Text"]["text"].get<std::string>();
  return "<no chat>";
}

std::string Script(const std::string& name, double wait, const std::string& line, double after) {
  return "pref delete IsNewPlayer\npref set Language string Eng\npref set username string " + name +
         "\nscene 1\nseconds " + std::to_string(wait) + "\ntype ChatInput \"" + line +
         "\"\nkey Return press\nseconds " + std::to_string(after) + "\ndump ChatContent\n";
}

TEST(UdpProcesses, QuickPlayOverTheRealServerAndAChatLineEachWay) {
  std::string bin = LANTERNS_BINARY_DIR;
  std::string client = bin + "/apps/lanterns", serverExe = bin + "/apps/lanterns-server";
  if (!fs::exists(client) || !fs::exists(serverExe)) GTEST_SKIP() << "build lanterns and lanterns-server first";
  fs::path dir = fs::temp_directory_path() / ("lanterns_udp_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string content = lanterns::test::SourceDir() + "/content";

  Child server({serverExe, "--bind", "127.0.0.1", "--port", "0", "--content", content});
  int port = server.WaitForListeningPort(3);
  ASSERT_NE(port, 0) << server.out;
  std::string address = "127.0.0.1:" + std::to_string(port);

  // Boris talks first and leaves first; Anna talks while he is surely in, and stays until his
  // line must have reached her (slack for a slow machine; a line is shown for ten seconds).
  std::ofstream(dir / "anna.txt") << Script("Anna", 6, "hello from Anna", 6);
  std::ofstream(dir / "boris.txt") << Script("Boris", 3, "  hello from Boris ", 5);
  auto run = [&](const std::string& who) {
    return std::vector<std::string>{client, "--headless", "--server", address, "--seed", "5",
                                    "--profile", (dir / (who + "_profile")).string(),
                                    "--script", (dir / (who + ".txt")).string()};
  };
  Child anna(run("anna"));
  // Anna's quick play finds no room, makes one and starts; Boris comes once the server has
  // it, so his quick play finds her room.
  for (int i = 0; i < 1000 && server.out.find("room created") == std::string::npos; ++i) server.Read(10);
  ASSERT_NE(server.out.find("room created"), std::string::npos) << server.out;
  Child boris(run("boris"));

  EXPECT_EQ(boris.Wait(30), 0) << boris.out;
  EXPECT_EQ(anna.Wait(30), 0) << anna.out;
  EXPECT_NE(anna.out.find("the host"), std::string::npos) << anna.out;
  EXPECT_NE(boris.out.find("level loaded (scene 2"), std::string::npos) << boris.out;
  nlohmann::json a = FirstDump(anna.out), b = FirstDump(boris.out);
  ASSERT_TRUE(a.is_object() && b.is_object()) << anna.out << boris.out;
  EXPECT_EQ(a["room"]["name"], b["room"]["name"]);
  EXPECT_EQ(b["room"]["players"], 2);
  EXPECT_EQ(b["scene"]["index"], 2);
  std::string annaSaw = ChatShown(a), borisSaw = ChatShown(b);
  EXPECT_NE(annaSaw.find("Boris:   hello from Boris \n"), std::string::npos) << annaSaw;
  EXPECT_NE(borisSaw.find("Anna: hello from Anna\n"), std::string::npos) << borisSaw;

  EXPECT_EQ(server.Stop(), 0) << server.out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The game's own traffic per player, both ways: four `lanterns` processes quick-play into one
// room of a `lanterns-server` and walk about; the server's status line counts the datagrams
// and UDP payload bytes crossing its socket. Printed for the record, and bounded: a player
// sends fewer datagrams than it receives (its acknowledgements ride with its frame's data)
// and gets its streams.
struct Traffic {
  double at = 0, in = 0, inBytes = 0, out = 0, outBytes = 0;
  int connections = 0;
};
std::vector<Traffic> StatusLines(const std::string& out) {
  std::vector<Traffic> lines;
  std::regex status(R"(status: port \d+: \d+ rooms, (\d+) connections,.*traffic in (\d+) datagrams (\d+) bytes, out (\d+) datagrams (\d+) bytes)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), status); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    lines.push_back(Traffic{0, std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stoi(m[1])});
  }
  return lines;
}

TEST(UdpProcesses, FourPlayersTrafficPerPlayerBothWays) {
  std::string bin = LANTERNS_BINARY_DIR;
  std::string client = bin + "/apps/lanterns", serverExe = bin + "/apps/lanterns-server";
  if (!fs::exists(client) || !fs::exists(serverExe)) GTEST_SKIP() << "build lanterns and lanterns-server first";
  fs::path dir = fs::temp_directory_path() / ("lanterns_traffic_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const double interval = 0.5;
  Child server({serverExe, "--bind", "127.0.0.1", "--port", "0", "--content", lanterns::test::SourceDir() + "/content",
                "--status-interval", std::to_string(interval)});
  int port = server.WaitForListeningPort(3);
  ASSERT_NE(port, 0) << server.out;
  const int players = 4;
  std::vector<std::unique_ptr<Child>> clients;
  for (int i = 0; i < players; ++i) {
    std::string name = "P" + std::to_string(i);
    // In the level they walk, turn and walk on; the first waits longest for the others.
    std::ofstream(dir / (name + ".txt")) << "pref set Language string Eng\npref set username string " << name
                                          << "\nquick\nseconds " << (4 - i) << "\njoystick 0 1\nseconds 1.5\n"
                                          << "drag 650 600 850 600 0.5\njoystick 0.7 0.7\nseconds 1.5\n"
                                          << "joystick -1 0\nseconds 1.5\njoystick 0 0\nseconds 0.5\n";
    clients.push_back(std::make_unique<Child>(std::vector<std::string>{
        client, "--headless", "--server", "127.0.0.1:" + std::to_string(port), "--seed", std::to_string(11 + i),
        "--profile", (dir / (name + "_profile")).string(), "--script", (dir / (name + ".txt")).string()}));
    // The first makes the room; the others' quick play finds it.
    for (int k = 0; i == 0 && k < 1000 && server.out.find("room created") == std::string::npos; ++k) server.Read(10);
    for (int k = 0; i > 0 && k < 100; ++k) server.Read(10);
  }
  // The server's lines wait in its pipe meanwhile: a few hundred bytes a status line.
  for (auto& c : clients) EXPECT_EQ(c->Wait(30), 0) << c->out;
  EXPECT_EQ(server.Stop(), 0);
  // The stretch all four were in: the first and last status lines with four connections.
  std::vector<Traffic> all = StatusLines(server.out), four;
  for (const Traffic& t : all)
    if (t.connections == players) four.push_back(t);
  ASSERT_GE(four.size(), 4u) << server.out;
  const Traffic &a = four.front(), &b = four.back();
  double seconds = interval * static_cast<double>(four.size() - 1) * players;  // player-seconds
  double up = (b.in - a.in) / seconds, down = (b.out - a.out) / seconds;
  double upKbit = (b.inBytes - a.inBytes) * 8 / 1000 / seconds, downKbit = (b.outBytes - a.outBytes) * 8 / 1000 / seconds;
  std::printf("per player over %.1f s: up %.1f datagrams/s %.1f kbit/s, down %.1f datagrams/s %.1f kbit/s\n",
              seconds / players, up, upKbit, down, downKbit);
  RecordProperty("up_datagrams_per_s", std::to_string(up));
  RecordProperty("down_datagrams_per_s", std::to_string(down));
  RecordProperty("up_kbit_per_s", std::to_string(upKbit));
  RecordProperty("down_kbit_per_s", std::to_string(downKbit));
  EXPECT_GT(up, 1);
  EXPECT_LT(up, down) << "the players answer every datagram they get";
  EXPECT_GE(downKbit, 20) << "streams were dropped";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
