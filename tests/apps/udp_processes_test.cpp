// Two `lanterns` processes and a `lanterns-server` process on loopback UDP: the first player's
// quick play makes a room and starts the level, the second one's joins it and follows, and a
// chat line travels each way. Kept to a few seconds of real time.
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
