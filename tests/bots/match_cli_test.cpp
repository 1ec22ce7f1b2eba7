// The bot match behind `lanterns --bots N`: its command line, its summary and exit statuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/app.h"
#include "bots/match_cli.h"
#include "tests/support/harness.h"

namespace lanterns::bots {
namespace {

struct CliRun {
  int status = 0;
  std::string out, err;
  /// The last line of standard output.
  std::string lastLine() const {
    std::string trimmed = out.substr(0, out.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
  }
};

CliRun RunLanterns(std::vector<std::string> args) {
  InstallBots();
  std::ostringstream out, err;
  args.push_back("--headless");
  CliRun r;
  r.status = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(BotMatchCommandLine, RefusesWhatMakesNoSense) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bots", "0"}, {"--bots", "5"}, {"--bots", "2", "--script", "x.txt"}, {"--bots", "1", "--minutes", "0"}, {"--team", "--seed", "1"}};
  for (const auto& args : bad) {
    CliRun r = RunLanterns(args);
    EXPECT_NE(r.status, 0) << args[0] << " " << args[1];
    EXPECT_FALSE(r.err.empty());
  }
}

TEST(BotMatchCommandLine, AMatchCutShortEndsWithItsSummary) {
  CliRun r = RunLanterns({"--bots", "2", "--seed", "5", "--minutes", "1"});
  auto summary = nlohmann::json::parse(r.lastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.lastLine();
  const auto& m = summary["match"];
  EXPECT_EQ(m["seed"], 5);
  EXPECT_EQ(m["bots"], 2);
  EXPECT_EQ(m["cleared"], false);
  EXPECT_NEAR(m["simulatedSeconds"].get<double>(), 60.0, 0.1);
  ASSERT_TRUE(m["violations"].is_array());
  // Time up: 3, unless the referee saw a violation, which wins.
  EXPECT_EQ(r.status, m["violations"].empty() ? 3 : 1) << r.err;
  ASSERT_EQ(m["perBot"].size(), 2u);
  for (const auto& bot : m["perBot"])
    for (const char* key : {"pages", "doors", "runes", "missions", "deaths", "revivals", "exp", "metres"})
      EXPECT_TRUE(bot.contains(key)) << key;
  // Two progress lines per bot, at 30 s and 60 s.
  for (const char* line : {"[30 s] bot 1: after:", "[30 s] bot 2: after:", "[60 s] bot 1: after:", "[60 s] bot 2: after:"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace lanterns::bots
