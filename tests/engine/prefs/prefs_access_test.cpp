// A preference file the player cannot write or read is never lost: what can be read is read,
// what cannot is left alone, and no save claims success it did not have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/temp_dir.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Preferences;
using lanterns::test::TempDir;
namespace fs = std::filesystem;

struct Store {
  Log log;
  Preferences prefs{log};
  explicit Store(const std::string& path, engine::SqlitePreferencesOptions o = {}) {
    prefs.SetBackend(engine::MakeSqlitePreferences(path, o));
  }
};

constexpr uid_t kNobody = 65534;

// File permissions do not bind the superuser, so a test run as root acts as an ordinary player
// in a child process. Returns the child's exit code (0 = every check held).
int AsPlayer(const fs::path& dir, const std::function<int()>& body) {
  bool root = ::geteuid() == 0;
  if (root)
    for (auto& e : fs::recursive_directory_iterator(dir)) (void)::chown(e.path().c_str(), kNobody, kNobody);
  if (root) (void)::chown(dir.c_str(), kNobody, kNobody);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

#define CHILD_CHECK(cond, code)                                 \
  do {                                                          \
    if (!(cond)) {                                              \
      std::fprintf(stderr, "check failed: %s\n", #cond);        \
      return code;                                              \
    }                                                           \
  } while (0)

void Seed(const std::string& path) {
  Store s(path);
  s.prefs.SetInt("coinsFinal", 250);
  s.prefs.SetString("Language", "Por");
  ASSERT_TRUE(s.prefs.Save());
}

TEST(PreferenceAccess, AFolderThatCanBeReadButNotWrittenIsReadAndWrittenOnceItCanBe) {
  TempDir dir;
  const std::string path = dir.File("profile/prefs.sqlite");
  fs::create_directories(fs::path(path).parent_path());
  Seed(path);
  const fs::path folder = fs::path(path).parent_path();
  int code = AsPlayer(dir.path(), [&] {
    ::chmod(folder.c_str(), 0555);
    Store s(path);
    CHILD_CHECK(s.prefs.GetInt("coinsFinal") == 250, 1);
    CHILD_CHECK(s.prefs.GetString("Language") == "Por", 2);
    CHILD_CHECK(!fs::exists(path + ".damaged-1"), 3);
    s.prefs.SetInt("coinsFinal", 260);
    CHILD_CHECK(!s.prefs.Save(), 4);  // cannot be written yet: not reported as saved
    CHILD_CHECK(s.prefs.GetInt("coinsFinal") == 260, 5);
    ::chmod(folder.c_str(), 0755);
    CHILD_CHECK(s.prefs.Save(), 6);
    return 0;
  });
  ASSERT_EQ(code, 0);
  Store again(path);
  EXPECT_EQ(again.prefs.GetInt("coinsFinal"), 260);
  EXPECT_EQ(again.prefs.GetString("Language"), "Por");
}

TEST(PreferenceAccess, AFileThatCannotBeReadIsLeftInPlaceAndNeverWrittenOver) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  Seed(path);
  int code = AsPlayer(dir.path(), [&] {
    ::chmod(path.c_str(), 0);
    Store s(path);
    CHILD_CHECK(s.log.Count(LogLevel::Error) == 1, 1);
    CHILD_CHECK(!fs::exists(path + ".damaged-1"), 2);  // a permission error is not damage
    CHILD_CHECK(fs::exists(path), 3);
    s.prefs.SetInt("coinsFinal", 10);  // a run that started from nothing
    s.prefs.SetInt("rewardRecive", 1);
    CHILD_CHECK(!s.prefs.Save(), 4);
    CHILD_CHECK(s.log.Count(LogLevel::Error) == 1, 5);  // one line for the outage
    ::chmod(path.c_str(), 0644);
    CHILD_CHECK(s.prefs.Save(), 6);
    CHILD_CHECK(s.prefs.GetInt("coinsFinal") == 250, 7);  // the stored value wins
    CHILD_CHECK(s.prefs.GetInt("rewardRecive") == 1, 8);
    return 0;
  });
  ASSERT_EQ(code, 0);
  Store again(path);
  EXPECT_EQ(again.prefs.GetInt("coinsFinal"), 250);
  EXPECT_EQ(again.prefs.GetString("Language"), "Por");
  EXPECT_EQ(again.prefs.GetInt("rewardRecive"), 1);
}

TEST(PreferenceAccess, AValueOverTheLengthLimitFailsTheSaveInsteadOfStoringNull) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    Store s(path, {.maxValueBytes = 1000});
    s.prefs.SetInt("coinsFinal", 5);
    s.prefs.SetString("inventory", std::string(3000, 'k'));
    EXPECT_FALSE(s.prefs.Save());
    EXPECT_EQ(s.log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(s.log.Contains(LogLevel::Error, "length limit")) << s.log.lines().front().text;
    EXPECT_TRUE(s.prefs.dirty()) << "kept for a later try";
  }
  Store again(path);
  EXPECT_FALSE(again.prefs.HasKey("inventory"));
  EXPECT_FALSE(again.prefs.HasKey("coinsFinal")) << "the transaction is all or nothing";
}

TEST(PreferenceAccess, AStringOverTheStoreLimitIsRefusedAndTheOldValueStays) {
  Log log;
  Preferences p(log);
  p.SetString("inventory", "key;torch");
  p.SetString("inventory", std::string(engine::kMaxPreferenceStringBytes + 1, 'x'));
  EXPECT_EQ(p.GetString("inventory"), "key;torch");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Counts transactions; each frame below is 1/60 s of game time, whatever the wall clock does.
class CountingBackend : public engine::PreferenceBackend {
 public:
  explicit CountingBackend(int* writes) : writes_(writes) {}
  std::map<std::string, engine::PrefValue> LoadAll(Log&) override { return {}; }
  bool Write(const std::vector<engine::PrefChange>&, Log&) override {
    ++*writes_;
    return true;
  }

 private:
  int* writes_;
};

struct Pacing {
  const char* name;
  double wallPerFrame;  // seconds of wall time each 1/60 s frame takes
  int frames;
  int writes;
};

class WriteBehind : public ::testing::TestWithParam<Pacing> {};

TEST_P(WriteBehind, CountsWallTimeNotFrameTime) {
  engine::World w;
  int writes = 0;
  double wall = 100.0;
  w.prefs().SetBackend(std::make_unique<CountingBackend>(&writes));
  w.prefs().SetClock([&] { return wall; });
  for (int i = 0; i < GetParam().frames; ++i) {
    w.prefs().SetInt("frame", i);
    w.Step(1.f / 60.f);
    wall += GetParam().wallPerFrame;
  }
  EXPECT_EQ(writes, GetParam().writes);
}

const Pacing kPacings[] = {
    {"unpaced_run", 0.0001, 3000, 1},  // 3000 frames in 0.3 wall seconds: one transaction
    {"slow_frames", 0.05, 60, 3},      // 20 real frames a second: one a wall second, at 0, 1 and 2 s
    {"real_time", 1.0 / 60, 180, 3},
};
INSTANTIATE_TEST_SUITE_P(Rates, WriteBehind, ::testing::ValuesIn(kPacings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
