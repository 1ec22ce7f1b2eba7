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
  for (const CommandInfo& c : ScriptCommands())
    EXPECT_NE(h.find("\n  " + std::string(c.usage)), std::string::npos) << c.name;
  for (const char* word : {"frames", "seconds", "solo", "host", "join", "quick", "scene", "touch", "drag", "tap",
                           "click", "type", "joystick", "key", "pref", "dump", "expect"})
    EXPECT_NE(FindScriptCommand(word), nullptr) << word;
}

TEST(AppCli, BadCommandLinesAndScriptsExitWithStatusTwo) {
  test::TempDir dir;
  std::string bad = dir.File("bad.txt");
  std::ofstream(bad) << "frames 1\n# fine\nwalk 3\n";
  std::string wide = dir.File("wide.txt");
  std::ofstream(wide) << "@3 solo\n";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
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

}  // namespace
}  // namespace lanterns
