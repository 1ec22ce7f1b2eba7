// Exp a player earned survives the game being killed outright: the preference store writes its
// file within a wall second of a change, so a kill -9 after that keeps the claim.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/apps/app_fixture.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/child_process.h"

namespace {

using lanterns::test::ChildProcess;

int StoredCoins(const std::string& file) {
  engine::Log log;
  engine::Preferences prefs(log);
  prefs.SetBackend(engine::MakeSqlitePreferences(file));
  return prefs.GetInt("coinsFinal", -1);
}

TEST(KilledAfterAClaim, BothPlayersKeepTheFirstMissionsExpAfterAKillNine) {
  // The two-player demo up to client 2's claim of the first mission (30 exp on both clients,
  // checked by the script itself), then play goes on far longer than the test waits.
  std::string script = lanterns::test::ReadDemoScript("door_mission_rune.txt");
  const auto cut = script.find("# Client 2 walks back out");
  ASSERT_NE(cut, std::string::npos) << "the demo script changed: cut it after the first claim";
  script = script.substr(0, cut) + "@2 dump ExpCounter\nseconds 6000\n";
  lanterns::test::TempDir dir;
  const std::string scriptFile = (dir.path() / "claim.txt").string();
  std::ofstream(scriptFile) << script;
  const std::string profile = (dir.path() / "profile").string();

  ChildProcess game({std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns", "--headless", "--seed", "7",
                     "--profile", profile, "--script", scriptFile});
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!game.Saw("\"coinsFinal\":30") && !game.Saw("expect failed") && std::chrono::steady_clock::now() < giveUp)
    game.Read(50);
  ASSERT_TRUE(game.Saw("\"coinsFinal\":30")) << game.out;

  // A little over the store's one wall second, reading on so the game never blocks on its output.
  const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < killAt) game.Read(20);
  ASSERT_TRUE(game.Kill()) << "the game ended before it was killed:\n" << game.out;

  EXPECT_EQ(StoredCoins(profile + "/client1/prefs.sqlite"), 30);
  EXPECT_EQ(StoredCoins(profile + "/client2/prefs.sqlite"), 30);
}

}  // namespace
