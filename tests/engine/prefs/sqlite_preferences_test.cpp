/*
 * Checks that preferences saved through one store are what the next store on the same file reads,
 * and how the store behaves when that file is damaged, locked or cannot be created. The usual
 * shape is an inner scope that holds one store, then a second store on the same path that can know
 * only what reached the disk. The log is part of the result: tests pin the number of errors or
 * warnings as well as the values. Raw SQLite calls and plain file writes prepare the file from
 * outside the store.
 */
#include "engine/prefs/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "tests/engine/temp_dir.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Preferences;
using engine::PrefValue;
using lanterns::test::TempDir;
namespace fs = std::filesystem;

// A store on the file at `path`, as a fresh start of the game would open it.
struct Store {
  // Declared before prefs because members are built in this order and destroyed in reverse, so the
  // log exists before prefs is given it and outlives it.
  Log log;
  Preferences prefs{log};
  // Loading happens in here: values and load errors are already visible when the constructor
  // returns, so tests check the log straight after building a Store.
  explicit Store(const std::string& path) { prefs.SetBackend(engine::MakeSqlitePreferences(path)); }
};

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, not a
// failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, so nothing of a longer old file is left at the end. The stream
// closes on return, which puts the bytes in the file before the next open.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Edits the file over a separate connection, bypassing the store. sqlite3_open creates a missing
// file, which the foreign table layout case relies on. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Compares bytes because == calls -0.f and 0.f equal and would miss a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SqlitePreferences, ValuesAndKeysSurviveARestartExactly) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // The length is given because a plain C string would stop at the NUL and leave just "a".
  const std::string nul("a\0b", 3);
  // The keys are all different, so the number of cases is also the number of entries expected
  // after the restart. The explicit std::int32_t picks the integer alternative of PrefValue.
  const std::vector<std::pair<std::string, PrefValue>> cases = {
      {"coinsFinal", std::int32_t{250}},
      {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()},
      {"Sens", 0.35f},
      {"negZero", -0.f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"inf", std::numeric_limits<float>::infinity()},
      {"big", std::numeric_limits<float>::max()},
      {"Language", std::string("Ukr")},
      {"empty", std::string()},
      {"username", std::string("Игрок 🎃")},
      {"quote", std::string("it's \"quoted\"")},
      {"sql", std::string("'); DROP TABLE prefs; --")},
      {"nul", nul},
      {"long", std::string(20000, 'x')},
      {"", std::int32_t{7}},
      {"ключ с пробелом", std::int32_t{8}},
      {"a'b\"c;--", std::string("v")},
      {"%_*", 1.5f},
      {nul, std::string("key with a NUL")},
  };
  {
    Store s(path);
    for (const auto& [k, v] : cases) {
      if (auto* i = std::get_if<std::int32_t>(&v)) s.prefs.SetInt(k, *i);
      else if (auto* f = std::get_if<float>(&v)) s.prefs.SetFloat(k, *f);
      else s.prefs.SetString(k, std::get<std::string>(v));
    }
    ASSERT_TRUE(s.prefs.Save());
    EXPECT_EQ(s.log.lines().size(), 0u);
  }
  Store again(path);
  EXPECT_EQ(again.log.lines().size(), 0u);
  // An exact count also catches keys that were merged, cut short or added on the way to disk.
  ASSERT_EQ(again.prefs.values().size(), cases.size());
  for (const auto& [k, v] : cases) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(again.prefs.HasKey(k));
    const PrefValue& got = again.prefs.values().at(k);
    // The type must survive too: an integer 7 may not return as 7.0. Stopping here on a mismatch
    // also keeps std::get below from throwing.
    ASSERT_EQ(got.index(), v.index());
    if (auto* f = std::get_if<float>(&v)) EXPECT_TRUE(SameBits(std::get<float>(got), *f));
    else EXPECT_EQ(got, v);
  }
}

// SQLite turns a NaN bound as a double into NULL, so this value could easily be lost. It has its
// own test because only being NaN is required, not the same bits.
TEST(SqlitePreferences, NaNComesBackAsNaN) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    Store s(path);
    s.prefs.SetFloat("odd", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(s.prefs.Save());
  }
  Store again(path);
  // The fallback is 1 so that a missing key fails the check instead of passing as NaN.
  EXPECT_TRUE(std::isnan(again.prefs.GetFloat("odd", 1.f)));
}

TEST(SqlitePreferences, OverwritesTypeChangesAndDeletionsPersist) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    Store s(path);
    s.prefs.SetInt("a", 1);
    s.prefs.SetInt("b", 2);
    s.prefs.SetInt("c", 3);
    s.prefs.SetString("d", "x");
    ASSERT_TRUE(s.prefs.Save());
    // This second save from the same store has to replace and remove rows that already exist,
    // where the first one only added them.
    s.prefs.SetInt("a", 10);
    s.prefs.SetFloat("d", 2.5f);  // same key, another type
    s.prefs.DeleteKey("b");
    ASSERT_TRUE(s.prefs.Save());
  }
  {
    Store s(path);
    EXPECT_EQ(s.prefs.GetInt("a"), 10);
    EXPECT_FALSE(s.prefs.HasKey("b"));
    EXPECT_EQ(s.prefs.GetInt("c"), 3);
    EXPECT_FLOAT_EQ(s.prefs.GetFloat("d"), 2.5f);
    // The new key is set after DeleteAll but before the save, so the order of changes matters:
    // applying the deletion last would lose "after" as well.
    s.prefs.DeleteAll();
    s.prefs.SetInt("after", 1);
    ASSERT_TRUE(s.prefs.Save());
  }
  Store s(path);
  ASSERT_EQ(s.prefs.values().size(), 1u);
  EXPECT_EQ(s.prefs.GetInt("after"), 1);
}

TEST(SqlitePreferences, UnsavedChangesAreNotOnDisk) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    Store s(path);
    s.prefs.SetInt("saved", 1);
    ASSERT_TRUE(s.prefs.Save());
    // The scope ends with this change still pending. Destroying a bare Preferences does not write
    // it, unlike destroying a World in the next test.
    s.prefs.SetInt("unsaved", 2);
  }
  Store s(path);
  EXPECT_TRUE(s.prefs.HasKey("saved"));
  EXPECT_FALSE(s.prefs.HasKey("unsaved"));
}

// No quit is requested and nothing calls Save, so the end of the inner scope, which destroys the
// world, is the last chance to write coinsFinal.
TEST(SqlitePreferences, AWorldThatEndsWithoutQuitStillSavesWhatChanged) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    engine::World w;
    w.prefs().SetBackend(engine::MakeSqlitePreferences(path));
    w.prefs().SetInt("first", 1);
    w.Step(0.1f);                        // the timed flush writes "first"
    w.prefs().SetInt("coinsFinal", 42);  // and the next timed flush is a second away
    w.Step(0.1f);
  }
  Store s(path);
  EXPECT_EQ(s.prefs.GetInt("coinsFinal"), 42);
}

// Ways a preferences file can be found damaged; each must be moved aside, not crash or be reused.
struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and work from
  // the path alone. The path does not exist yet when this is called.
  void (*make)(const std::string& path);
};

// Each value is 200 bytes, so 2000 keys give over 400,000 bytes: enough pages to cut or overwrite
// many and still leave the start of the file intact.
void MakeValidStore(const std::string& path, int keys) {
  Store s(path);
  for (int i = 0; i < keys; ++i) s.prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
  ASSERT_TRUE(s.prefs.Save());
}

// The cases fail at different depths. Garbage lacks SQLite's signature, while the random header
// has the right 16 bytes followed by nonsense. The foreign layout is a sound database whose prefs
// table has the wrong columns. The last case makes the path itself a folder with something in it,
// so it can be renamed but not simply deleted.
const Damage kDamages[] = {
    {"garbage", [](const std::string& p) { WriteFile(p, "this is not a database, just some text\n"); }},
    {"random header", [](const std::string& p) { WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')); }},
    {"truncated", [](const std::string& p) {
       MakeValidStore(p, 2000);
       fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"pages overwritten", [](const std::string& p) {
       MakeValidStore(p, 2000);
       std::string bytes = ReadFile(p);
       // Starts at byte 12288, leaving the first three 4096-byte blocks alone so that the header
       // stays valid and the damage lies deeper in. The unsigned subtraction needs a file of at
       // least 4096 bytes, which 2000 keys guarantee.
       for (std::size_t i = 4096 * 3; i < bytes.size() - 4096; i += 4096) bytes.replace(i + 8, 64, std::string(64, '\xff'));
       WriteFile(p, bytes);
     }},
    {"foreign table layout", [](const std::string& p) { Sql(p, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);"); }},
    {"folder in the way", [](const std::string& p) { fs::create_directories(fs::path(p) / "inside"); }},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  GetParam().make(path);
  ASSERT_TRUE(fs::exists(path));
  {
    Store s(path);
    EXPECT_TRUE(s.prefs.values().empty());
    EXPECT_EQ(s.log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(s.log.Contains(LogLevel::Error, "prefs.sqlite.damaged-1")) << s.log.lines().front().text;
    EXPECT_TRUE(fs::exists(path + ".damaged-1"));
    s.prefs.SetInt("fresh", 5);
    EXPECT_TRUE(s.prefs.Save());
  }
  // A second start must find a normal file: the error belongs to the start that met the damage and
  // does not repeat.
  Store again(path);
  EXPECT_EQ(again.log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(again.prefs.GetInt("fresh"), 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "pages
                           // overwritten" becomes "pages_overwritten".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

TEST(SqlitePreferences, ASecondDamagedFileGetsTheNextNumberAndTheFirstIsKept) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  WriteFile(path, "first damaged file");
  { Store s(path); }
  // Overwrites whatever the first store left at the path, so the next start meets damage while the
  // damaged-1 name is taken.
  WriteFile(path, "second damaged file");
  Store s(path);
  EXPECT_TRUE(s.log.Contains(LogLevel::Error, "prefs.sqlite.damaged-2"));
  EXPECT_EQ(ReadFile(path + ".damaged-1"), "first damaged file");
  EXPECT_EQ(ReadFile(path + ".damaged-2"), "second damaged file");
}

TEST(SqlitePreferences, RowsWithUnreadableValuesAreSkippedWithOneWarning) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  MakeValidStore(path, 1);
  // The columns are key, type and value, with type 0 for integers. The first three rows each break
  // a different rule: text under an integer type, a number above the 32-bit maximum of 2147483647,
  // and an unknown type. The last is valid and proves that reading goes on past them.
  Sql(path,
      "INSERT INTO prefs VALUES('textAsInt', 0, 'abc');"
      "INSERT INTO prefs VALUES('tooBig', 0, 5000000000);"
      "INSERT INTO prefs VALUES('noSuchType', 9, 1);"
      "INSERT INTO prefs VALUES('good', 0, 42);");
  Store s(path);
  EXPECT_EQ(s.prefs.GetInt("good"), 42);
  EXPECT_TRUE(s.prefs.HasKey("key0"));
  EXPECT_FALSE(s.prefs.HasKey("textAsInt"));
  EXPECT_FALSE(s.prefs.HasKey("tooBig"));
  EXPECT_FALSE(s.prefs.HasKey("noSuchType"));
  EXPECT_EQ(s.log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(s.log.Contains(LogLevel::Warning, "3 entries"));
  EXPECT_EQ(s.log.Count(LogLevel::Error), 0u);
}

TEST(SqlitePreferences, AFolderThatCannotHoldTheFileKeepsValuesInMemoryAndLogsOnce) {
  TempDir dir;
  // SQLite creates a missing file but not missing folders, so opening fails until the test makes
  // them.
  const std::string path = dir.File("missing/folder/prefs.sqlite");
  Store s(path);
  EXPECT_EQ(s.log.Count(LogLevel::Error), 1u);
  s.prefs.SetInt("a", 1);
  EXPECT_FALSE(s.prefs.Save());
  EXPECT_FALSE(s.prefs.Save());
  EXPECT_EQ(s.prefs.GetInt("a"), 1);
  EXPECT_TRUE(s.prefs.dirty());
  EXPECT_EQ(s.log.Count(LogLevel::Error), 1u);  // one line for the whole outage

  // Once the folder exists the pending change reaches the file.
  fs::create_directories(fs::path(path).parent_path());
  EXPECT_TRUE(s.prefs.Save());
  EXPECT_FALSE(s.prefs.dirty());
  Store again(path);
  EXPECT_EQ(again.prefs.GetInt("a"), 1);
}

TEST(SqlitePreferences, AFileHeldByAnotherProgramIsLeftInPlaceAndUsedOnceFree) {
  TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    Store s(path);
    s.prefs.SetInt("kept", 1);
    ASSERT_TRUE(s.prefs.Save());
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone would still let readers in; the exclusive locking mode shuts
  // them out too. The row 'x' stays uncommitted.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 0, 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    Store s(path);
    EXPECT_EQ(s.log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));  // busy is not damaged
    s.prefs.SetInt("new", 2);
    EXPECT_FALSE(s.prefs.Save());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // Closing is needed as well as the rollback, because in exclusive locking mode the lock
    // outlasts the transaction.
    sqlite3_close(other);
    EXPECT_TRUE(s.prefs.Save());
  }
  Store again(path);
  // The store could not read this value at its start, so the late save must add to the file, not
  // replace its content with what was in memory.
  EXPECT_EQ(again.prefs.GetInt("kept"), 1);
  EXPECT_EQ(again.prefs.GetInt("new"), 2);
  EXPECT_FALSE(again.prefs.HasKey("x"));
}

}  // namespace
