/*
 * Runs the application's command line in-process with argument lists and string streams, then
 * checks the exit status and the printed text. Scripts and profiles live in temporary folders. The
 * seed test plays one quick-play script three times, twice with drawn seeds and once with the
 * first seed given back, and compares the timelines.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/lanterns/lib/app.h"
#include "apps/lanterns/lib/script_commands.h"
#include "tests/engine/temp_dir.h"

namespace lanterns {
namespace {

TEST(AppCli, HelpListsTheOptionsAndEveryScriptCommand) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"--help"}, out, err), 0);
  const std::string h = out.str();
  for (const char* opt : {"--headless", "--clients", "--server", "--seed", "--profile", "--script", "--help"})
    EXPECT_NE(h.find(opt), std::string::npos) << opt;
  // The newline and two spaces tie each usage to the start of its own help line, so a mention
  // inside another command's text does not count.
  for (const CommandInfo& c : ScriptCommands())
    EXPECT_NE(h.find("\n  " + std::string(c.usage)), std::string::npos) << c.name;
  for (const char* word : {"frames", "seconds", "solo", "host", "join", "quick", "scene", "touch", "drag", "tap",
                           "click", "type", "joystick", "key", "pref", "dump", "expect"})
    EXPECT_NE(FindScriptCommand(word), nullptr) << word;
}

TEST(AppCli, BadCommandLinesAndScriptsExitWithStatusTwo) {
  test::TempDir dir;
  std::string bad = dir.File("bad.txt");
  // The comment still counts as a line, which is why the unknown word is expected at bad.txt:3.
  std::ofstream(bad) << "frames 1\n# fine\nwalk 3\n";
  std::string wide = dir.File("wide.txt");
  // Run below with two clients, so @3 points past the last one.
  std::ofstream(wide) << "@3 solo\n";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is a fragment searched for in the error stream, so the wording around it may
  // change freely.
  const Case cases[] = {
      {{"--clients", "0"}, "--clients"},
      {{"--clients", "17"}, "--clients"},
      {{"--server", "nohost"}, "HOST:PORT"},
      {{"--server", "h:99999"}, "1-65535"},
      {{"--bogus"}, "bogus"},
      {{"--profile", dir.path().string(), "--script", dir.File("missing.txt")}, "cannot read the script"},
      {{"--profile", dir.path().string(), "--script", bad}, "bad.txt:3: unknown command \"walk\""},
      {{"--profile", dir.path().string(), "--clients", "2", "--script", wide}, "wide.txt:1: \"@3\" names no client"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(c.args, out, err), 2) << c.args[0];
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.args[0] << ": " << err.str();
  }
}

TEST(AppCli, WithoutAScriptItRunsAFixedTimeAndExits) {
  test::TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"--headless", "--profile", dir.path().string()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("client 1: scene 0"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("[ 10.0"), std::string::npos) << "the summary comes after ten seconds: " << out.str();
}


// The timeline of a quick-play run: its first line gives the seed, the rest shows the room
// name and the spawner draws that follow from it.
struct SeededRun {
  std::string seedLine, rest;
  int status = 0;
};
// Callers pass the same folder for each run, so the script is rewritten and the profile is reused;
// a replay has to match even though earlier runs used that profile.
SeededRun RunQuickPlay(test::TempDir& dir, std::vector<std::string> extra) {
  std::string script = dir.File("quick.txt");
  std::ofstream(script) << "quick\nseconds 3\n";
  std::vector<std::string> args{"--headless", "--profile", dir.path().string(), "--script", script};
  args.insert(args.end(), extra.begin(), extra.end());
  std::ostringstream out, err;
  SeededRun run;
  run.status = RunCommandLine(args, out, err);
  const std::string text = out.str();
  const auto eol = text.find('\n');
  // Without a newline the whole text becomes the seed line and the rest stays empty.
  run.seedLine = text.substr(0, eol);
  run.rest = eol == std::string::npos ? "" : text.substr(eol + 1);
  return run;
}

TEST(AppCli, EachRunDrawsItsOwnSeedPrintsItAndTheSeedReplaysTheRun) {
  test::TempDir dir;
  const SeededRun a = RunQuickPlay(dir, {});
  const SeededRun b = RunQuickPlay(dir, {});
  ASSERT_EQ(a.status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(a.seedLine.rfind("[  0.00 s] seed ", 0), 0u) << a.seedLine;
  EXPECT_NE(a.seedLine.find("replays it"), std::string::npos) << a.seedLine;
  EXPECT_NE(a.seedLine, b.seedLine) << "two runs drew the same seed";
  EXPECT_NE(a.rest, b.rest) << "two seeds played the same run (same room name)";
  // The seed as printed, given back, plays the same run.
  std::istringstream words(a.seedLine.substr(std::string("[  0.00 s] seed ").size()));
  std::string seed;
  // Extraction stops at the first space, leaving just the seed without the hint printed after it.
  words >> seed;
  const SeededRun replay = RunQuickPlay(dir, {"--seed", seed});
  // Exact equality: with a seed given, the line carries no replay hint.
  EXPECT_EQ(replay.seedLine, "[  0.00 s] seed " + seed);
  EXPECT_EQ(replay.rest, a.rest);
  EXPECT_NE(a.rest.find("room"), std::string::npos) << a.rest;
}

}  // namespace
}  // namespace lanterns
