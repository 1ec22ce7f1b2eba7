// Currency earned in the level is on disk within a second of the claim: a client killed then
// (no clean shutdown) keeps it.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "game/level/mission_complite.h"
#include "tests/engine/temp_dir.h"
#include "tests/game/level/level_fixture.h"

namespace {

TEST(LevelCurrency, AClaimIsInThePreferenceFileAfterTheNextFlushWithoutAnOrderlyExit) {
  lanterns::test::TempDir dir;
  const std::string path = (dir.path() / "prefs.sqlite").string();
  auto level = std::make_unique<leveltest::Level>(1, 1, path);
  const int before = level->coins();
  level->me()->GetComponent<game::MissionComplite>()->ClaimMission4();
  // The store writes its file at most once a second of wall time, when something changed.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  level->Frames(2);
  // Read the file from a second connection while the game still runs, as a restart after a
  // kill would: the running game never gets to save at exit.
  engine::Log log;
  engine::Preferences reread(log);
  reread.SetBackend(engine::MakeSqlitePreferences(path));
  EXPECT_EQ(reread.GetInt("coinsFinal", -1), before + 40);
}

}  // namespace
