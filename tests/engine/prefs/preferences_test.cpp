// The store's semantics and when a world writes it out.
#include "engine/core/preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/content_library.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/harness.h"

namespace {

using engine::LogLevel;
using engine::PrefChange;
using engine::PrefValue;

// What a backend saw: the values it holds and every write, with the frame it came in.
struct Disk {
  std::map<std::string, PrefValue> values;
  // Only successful writes are entered, so its size counts the flushes that reached the backend.
  std::vector<std::pair<long, std::vector<PrefChange>>> writes;
  bool fail = false;
  // Points at the world's live frame counter, so each write is stamped with the frame it happens
  // in; when null, the stamp is 0.
  const long* frame = nullptr;
};

// The store takes ownership of the backend, so the test keeps its view of the data through the
// shared Disk, which both hold.
class FakeBackend : public engine::PreferenceBackend {
 public:
  explicit FakeBackend(std::shared_ptr<Disk> d) : disk_(std::move(d)) {}
  std::map<std::string, PrefValue> LoadAll(engine::Log&) override { return disk_->values; }
  bool Write(const std::vector<PrefChange>& changes, engine::Log&) override {
    // Fails before touching any value, so a failed write leaves nothing half done.
    if (disk_->fail) return false;
    for (const auto& c : changes) {
      // A change without a value is a deleted key.
      if (c.value) disk_->values[c.key] = *c.value;
      else disk_->values.erase(c.key);
    }
    disk_->writes.push_back({disk_->frame ? *disk_->frame : 0, changes});
    return true;
  }

 private:
  std::shared_ptr<Disk> disk_;
};

// The store paces its writes by the wall clock; these tests give it one that runs exactly as
// fast as the frames they step, so each frame is one sixtieth of a real second.
std::shared_ptr<Disk> Attach(engine::World& w) {
  auto disk = std::make_shared<Disk>();
  disk->frame = &w.time().frameCount;
  w.prefs().SetBackend(std::make_unique<FakeBackend>(disk));
  // The clock holds a reference to the world, so it must not be called after the world is gone.
  w.prefs().SetClock([&w] { return w.time().realtimeSinceStartup; });
  return disk;
}

TEST(Preferences, TypedReadsWithDefaultsAndAWarningForAnotherType) {
  lanterns::test::Harness h;
  engine::Preferences& p = h.world().prefs();
  EXPECT_EQ(p.GetInt("coinsFinal"), 0);
  EXPECT_EQ(p.GetFloat("Sens"), 0.f);
  EXPECT_EQ(p.GetString("Language"), "");
  EXPECT_EQ(p.GetString("REGION", "eu"), "eu");
  // Reading a missing key with a default does not create it.
  EXPECT_FALSE(p.HasKey("coinsFinal"));

  p.SetInt("coinsFinal", 250);
  p.SetFloat("Sens", 0.4f);
  p.SetString("Language", "Por");
  EXPECT_EQ(p.GetInt("coinsFinal", 7), 250);
  EXPECT_FLOAT_EQ(p.GetFloat("Sens", 2.f), 0.4f);
  EXPECT_EQ(p.GetString("Language", "Ru"), "Por");
  EXPECT_EQ(h.world().log().lines().size(), 0u);

  // A read of the wrong type gives the caller's default, not a converted number: 250 does not come
  // back as 250.0. Each of the three reads logs one warning.
  EXPECT_FLOAT_EQ(p.GetFloat("coinsFinal", 1.5f), 1.5f);
  EXPECT_EQ(p.GetString("Sens", "x"), "x");
  EXPECT_EQ(p.GetInt("Language", -1), -1);
  EXPECT_EQ(h.world().log().Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(h.world().log().Contains(LogLevel::Warning, "\"coinsFinal\""));
  EXPECT_EQ(p.GetInt("coinsFinal"), 250);  // the value is untouched

  p.SetString("coinsFinal", "many");  // a set may change the type
  EXPECT_EQ(p.GetString("coinsFinal"), "many");
  p.DeleteKey("coinsFinal");
  EXPECT_FALSE(p.HasKey("coinsFinal"));
  EXPECT_EQ(p.GetInt("coinsFinal", 9), 9);
  p.DeleteKey("never-there");
}

TEST(Preferences, AWorldFlushesAtMostOncePerSecondWhileDirtyAndNotWhenClean) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  auto disk = Attach(w);
  // The value changes in every frame, so the store is dirty throughout and only the pacing holds
  // writes back.
  for (int i = 0; i < 180; ++i) {  // three seconds of a change every frame
    w.prefs().SetInt("frame", i);
    h.Step(1.f / 60.f);
  }
  // With the first write in the first dirty frame and the others 60 frames apart, 180 frames have
  // room for three. Being an ASSERT, it also stops the loop below from passing on an empty list.
  ASSERT_GE(disk->writes.size(), 3u);
  for (std::size_t i = 1; i < disk->writes.size(); ++i)
    EXPECT_GE(disk->writes[i].first - disk->writes[i - 1].first, 60) << "write " << i;
  // Each write carries the key once, however often it changed.
  for (const auto& [frame, changes] : disk->writes) EXPECT_EQ(changes.size(), 1u);

  h.Seconds(1.1f);  // the last change reaches the disk within a second
  EXPECT_EQ(std::get<std::int32_t>(disk->values.at("frame")), 179);
  // Five more seconds without a change must add no write, so a clean store is left alone however
  // much time passes.
  const std::size_t settled = disk->writes.size();
  h.Seconds(5.f);
  EXPECT_EQ(disk->writes.size(), settled);
}

TEST(Preferences, FlushesGoOnInRealTimeWhileTheGameIsPaused) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  auto disk = Attach(w);
  // Game time stands still from here on, while the store's clock reads realtimeSinceStartup, which
  // keeps moving. Pacing by game time would leave the second change unwritten.
  w.time().timeScale = 0.f;  // the pause menu
  w.prefs().SetFloat("Volumee", 0.3f);
  h.Seconds(1.f);
  w.prefs().SetFloat("MVolume", 0.6f);
  h.Seconds(1.1f);
  EXPECT_EQ(disk->values.size(), 2u);
}

TEST(Preferences, SceneLoadsQuitPauseAndSaveFlushAtOnce) {
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddScene(0, "Menu", nlohmann::json::parse(R"({"objects": []})"));
  // The library has to be there before LoadScene(0) is called; it holds one empty scene under
  // index 0.
  lanterns::test::Harness h(1, 1, lib);
  engine::World& w = h.world();
  auto disk = Attach(w);
  w.prefs().SetInt("a", 1);
  h.Step();  // the first dirty frame flushes
  ASSERT_EQ(disk->writes.size(), 1u);

  w.prefs().SetInt("b", 2);
  w.LoadScene(0);
  // The step lets the requested load take place; the change to b must be on disk with it, not at
  // the next paced write.
  h.Step();
  EXPECT_EQ(disk->writes.size(), 2u);
  EXPECT_TRUE(disk->values.count("b"));

  w.prefs().SetInt("c", 3);
  EXPECT_TRUE(w.prefs().Save());
  EXPECT_EQ(disk->writes.size(), 3u);
  EXPECT_TRUE(w.prefs().Save());  // nothing pending: no write
  EXPECT_EQ(disk->writes.size(), 3u);

  w.prefs().SetInt("d", 4);
  // Pausing has to write at once, since a paused application may not get another frame to do it
  // in.
  w.SendApplicationPause(true);
  EXPECT_EQ(disk->writes.size(), 4u);

  w.prefs().SetInt("e", 5);
  w.Quit();
  EXPECT_EQ(disk->writes.size(), 5u);
  // One key was set before each of the five flushes, so all five must have arrived.
  EXPECT_EQ(disk->values.size(), 5u);
}

TEST(Preferences, AFailedWriteKeepsEveryChangeForTheNextFlush) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  auto disk = Attach(w);
  disk->fail = true;
  w.prefs().SetInt("a", 1);
  w.prefs().SetInt("gone", 1);
  EXPECT_FALSE(w.prefs().Save());
  // The store stays dirty after a failed write; clearing the flag would lose the changes without a
  // trace.
  EXPECT_TRUE(w.prefs().dirty());
  // This key still has its failed set pending. The later deletion has to win, or the next flush
  // would bring the key back.
  w.prefs().DeleteKey("gone");
  w.prefs().SetInt("b", 2);
  disk->fail = false;
  EXPECT_TRUE(w.prefs().Save());
  // The failed attempt is not recorded, so the single entry is the second Save, which carries the
  // old changes and the new ones together.
  ASSERT_EQ(disk->writes.size(), 1u);
  EXPECT_EQ(disk->values, (std::map<std::string, PrefValue>{{"a", 1}, {"b", 2}}));
  EXPECT_FALSE(w.prefs().dirty());
}

TEST(Preferences, SettingABackendLoadsWhatItHolds) {
  lanterns::test::Harness h;
  auto disk = std::make_shared<Disk>();
  disk->values = {{"chosenSkin1", 3}, {"username", std::string("Аня")}};
  h.world().prefs().SetBackend(std::make_unique<FakeBackend>(disk));
  EXPECT_EQ(h.world().prefs().GetInt("chosenSkin1"), 3);
  EXPECT_EQ(h.world().prefs().GetString("username"), "Аня");
  // Loaded values are already on disk and must not count as changes, or each start would write
  // them all back.
  EXPECT_FALSE(h.world().prefs().dirty());
}

TEST(Preferences, TwoWorldsWithTheirOwnFilesKeepTheirOwnValues) {
  // Declared outside the inner block, so the folder outlives the first worlds and the files can be
  // opened again.
  lanterns::test::TempDir dir;
  {
    lanterns::test::Harness h(2);
    for (int i = 0; i < 2; ++i) {
      h.world(i).prefs().SetBackend(engine::MakeSqlitePreferences(dir.File("p" + std::to_string(i) + ".sqlite")));
      h.world(i).prefs().SetString("username", "player" + std::to_string(i));
    }
    h.Frames(3);
    // Quit flushes what the paced writes have not yet taken; the harness is then destroyed before
    // the files are read back.
    for (int i = 0; i < 2; ++i) h.world(i).Quit();
  }
  for (int i = 0; i < 2; ++i) {
    // A fresh world has no values of its own, so the name it returns can only come from the file.
    engine::World w;
    w.prefs().SetBackend(engine::MakeSqlitePreferences(dir.File("p" + std::to_string(i) + ".sqlite")));
    EXPECT_EQ(w.prefs().GetString("username"), "player" + std::to_string(i));
  }
}

// The default file lives under the player's data folder, one folder per profile.
class PreferencesPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Environment variables belong to the whole process, so the tests must put them back. A
    // variable that was not set gets no entry here, and TearDown then unsets it instead of leaving
    // a test's value behind.
    for (const char* v : {"XDG_DATA_HOME", "HOME"})
      if (const char* s = std::getenv(v)) saved_[v] = s;
  }
  void TearDown() override {
    for (const char* v : {"XDG_DATA_HOME", "HOME"}) {
      if (saved_.count(v)) setenv(v, saved_[v].c_str(), 1);
      else unsetenv(v);
    }
  }
  std::map<std::string, std::string> saved_;
  lanterns::test::TempDir dir_;
};

TEST_F(PreferencesPath, UsesXdgDataHomeThenHomeAndMakesTheFolders) {
  const std::string xdg = dir_.File("xdg");
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  std::string path = engine::DefaultPreferencesPath("client1");
  EXPECT_EQ(path, xdg + "/lanterns/client1/prefs.sqlite");
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/lanterns/client1"));
  // Both folder levels must have mode 0700 exactly: full access for the owner, none for group and
  // others.
  for (const std::string& made : {xdg + "/lanterns", xdg + "/lanterns/client1"})
    EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << made;

  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", dir_.File("home").c_str(), 1);
  // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME;
  // an empty profile name becomes "default".
  EXPECT_EQ(engine::DefaultPreferencesPath(""), dir_.File("home") + "/.local/share/lanterns/default/prefs.sqlite");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::DefaultPreferencesPath("p"), dir_.File("home") + "/.local/share/lanterns/p/prefs.sqlite");

  unsetenv("HOME");
  std::string error;
  // With neither variable set there is no folder to choose, so the result is an empty path and a
  // message in error.
  EXPECT_EQ(engine::DefaultPreferencesPath("p", &error), "");
  EXPECT_FALSE(error.empty());

  // A file where the folder should be.
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // The lanterns folder is there from the first call in this test, which lets the plain file be
  // created; the profile's folder then cannot be made under the same name.
  std::ofstream(xdg + "/lanterns/blocked") << "x";
  EXPECT_EQ(engine::DefaultPreferencesPath("blocked", &error), "");
  EXPECT_NE(error.find("blocked"), std::string::npos);
}

TEST_F(PreferencesPath, AProfileNameAlwaysNamesOneFolderInside) {
  struct Case {
    std::string in, out;
  };
  // In "../../etc" each slash and the leading dot become underscores, giving "_._.._etc"; later
  // dots stay, as they cannot climb without a separator. The string with a NUL needs its length of
  // 8, since a plain literal would end after "nul".
  const Case cases[] = {
      {"client1", "client1"},      {"", "default"},        {"..", "_."},
      {"../../etc", "_._.._etc"},  {"a/b", "a_b"},         {".hidden", "_hidden"},
      {"Игрок 1", "Игрок_1"},      {"x\\y:z*", "x_y_z_"},  {std::string("nul\0byte", 8), "nul_byte"},
      {std::string(150, 'a'), std::string(100, 'a')},
      // Cut at 100 bytes without leaving half of a two-byte letter.
      {std::string(99, 'a') + "ЖЖ", std::string(99, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::SanitizeProfileName(c.in), c.out) << c.in;
  setenv("XDG_DATA_HOME", dir_.File("xdg").c_str(), 1);
  std::string path = engine::DefaultPreferencesPath("../../escape");
  // rfind with position 0 tests only the start of the string, so this checks that the path begins
  // with the lanterns folder.
  EXPECT_EQ(path.rfind(dir_.File("xdg") + "/lanterns/", 0), 0u) << path;
}

}  // namespace
