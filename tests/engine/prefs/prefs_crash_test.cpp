// A game killed at any moment while saving must leave a file that opens cleanly and holds
// everything up to its last completed flush.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/temp_dir.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Preferences;
namespace fs = std::filesystem;

constexpr int kKeys = 10000;
constexpr int kKeysPerFlush = 1000;

std::string Key(int i) { return "SlotItemID" + std::to_string(i); }
std::string Text(int i) { return "value " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 4001), '*'); }

// The child: writes every key, flushing every kKeysPerFlush. It reports each flush it starts (as
// minus the keys it covers) and each one completed (as the keys written so far).
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd) {
  Log log;
  Preferences prefs(log);
  prefs.SetBackend(engine::MakeSqlitePreferences(path));
  for (int i = 0; i < kKeys; ++i) {
    prefs.SetInt(Key(i), i);
    prefs.SetString("text" + std::to_string(i), Text(i));
    prefs.SetInt("written", i + 1);  // in the same transaction as the keys it counts
    if ((i + 1) % kKeysPerFlush == 0) {
      int starting = -(i + 1);
      if (write(reportFd, &starting, sizeof starting) != sizeof starting) _exit(3);
      if (!prefs.Save()) _exit(2);
      int done = i + 1;
      if (write(reportFd, &done, sizeof done) != sizeof done) _exit(3);
    }
  }
  _exit(0);
}

// SQLite's full integrity check of the file as the crash left it (replaying its log).
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

struct Outcome {
  int lastReported = 0;
  bool killed = false;
};

// Starts the child and kills it `spin` busy-loop turns after it starts the flush of `killAfter`
// keys, so the kill lands somewhere in that flush: writing rows, committing or syncing.
Outcome RunChild(const std::string& path, int killAfter, long spin) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    WriteUntilKilled(path, fds[1]);
  }
  close(fds[1]);
  Outcome out;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;  // a hung child fails the test instead of hanging it
    int done = 0;
    if (read(fds[0], &done, sizeof done) != sizeof done) break;
    if (done > 0) out.lastReported = done;
    if (-done >= killAfter) {
      for (long i = 0; i < spin; ++i) __asm__ volatile("" ::: "memory");
      kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  // Anything still in the pipe was flushed before the kill landed.
  int done = 0;
  while (read(fds[0], &done, sizeof done) == sizeof done)
    if (done > 0) out.lastReported = done;
  close(fds[0]);
  if (!out.killed) kill(pid, SIGKILL);
  return out;
}

TEST(PreferencesCrash, KilledWhileSavingTheReopenedFileHoldsEveryCompletedFlush) {
  std::mt19937 rng(20261222);  // fixed seed: the kill points are the same on every run
  std::uniform_int_distribution<int> flushes(1, kKeys / kKeysPerFlush - 2);
  std::uniform_int_distribution<long> spins(0, 40000000);
  for (int round = 0; round < 8; ++round) {
    lanterns::test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    const int killAfter = flushes(rng) * kKeysPerFlush;
    SCOPED_TRACE("kill during the flush of " + std::to_string(killAfter) + " keys");
    Outcome run = RunChild(path, killAfter, spins(rng));
    ASSERT_TRUE(run.killed) << "the child ended before it could be killed";
    ASSERT_GE(run.lastReported, killAfter - kKeysPerFlush);

    EXPECT_EQ(IntegrityCheck(path), "ok");
    Log log;
    Preferences prefs(log);
    prefs.SetBackend(engine::MakeSqlitePreferences(path));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.lines().front().text;
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));

    // Whole flushes only: the counter and the keys it counts were written together.
    const int written = prefs.GetInt("written");
    EXPECT_GE(written, run.lastReported);
    EXPECT_EQ(written % kKeysPerFlush, 0);
    EXPECT_EQ(prefs.values().size(), static_cast<std::size_t>(written) * 2 + 1);
    for (int i = 0; i < written; ++i) {
      ASSERT_EQ(prefs.GetInt(Key(i), -1), i) << Key(i);
      ASSERT_EQ(prefs.GetString("text" + std::to_string(i)), Text(i)) << i;
    }

    // The file takes new writes after the crash.
    prefs.SetInt("afterCrash", 1);
    EXPECT_TRUE(prefs.Save());
  }
}

}  // namespace
