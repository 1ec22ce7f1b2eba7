// A recorded four-bot match replays, with no bots and no server, to the match's final state;
// refereeing the match does not change how it plays.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "bots/match_cli.h"
#include "tests/support/harness.h"

namespace lanterns::bots {
namespace {

namespace fs = std::filesystem;

std::string Lanterns(std::vector<std::string> args) {
  InstallBots();
  std::ostringstream out, err;
  args.push_back("--headless");
  RunCommandLine(args, out, err);
  return out.str();
}

std::string Hash(const std::string& out) {
  std::size_t at = out.rfind("final state hash: ");
  return at == std::string::npos ? "<no hash>" : out.substr(at, out.find('\n', at) - at);
}

TEST(BotMatchReplay, AFourBotMatchReplaysToTheSameHash) {
  fs::path file = fs::temp_directory_path() / ("lanterns_match_" + std::to_string(getpid()) + ".rec");
  std::string match = Lanterns({"--bots", "4", "--seed", "2", "--minutes", "0.5", "--record", file.string()});
  ASSERT_NE(Hash(match), "<no hash>") << match;
  std::string replay = Lanterns({"--replay", file.string()});
  EXPECT_EQ(Hash(replay), Hash(match));
  // The match was judged; its replay judged again ends the same way, the judging included.
  std::string judged = Lanterns({"--replay", file.string(), "--referee"});
  EXPECT_EQ(Hash(judged), Hash(match));
  fs::remove(file);
}

}  // namespace
}  // namespace lanterns::bots
