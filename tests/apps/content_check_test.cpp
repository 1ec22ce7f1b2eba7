// The content check: the repository's own content loads and builds without a single error, and
// each kind of mistake in a content folder is reported with its file, object and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content_library.h"
#include "game/game_types.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// Collects the loading errors first and then those of the check on the loaded library. The game's
// types are registered beforehand because the content names its components by type.
std::vector<std::string> CheckFolder(const fs::path& dir) {
  game::RegisterGameTypes();
  std::vector<std::string> errors;
  auto lib = engine::ContentLibrary::LoadDirectory(dir.string(), errors);
  for (auto& e : lib->Check()) errors.push_back(std::move(e));
  return errors;
}

TEST(ContentCheck, TheRepositoryContentHasNoErrors) {
  const fs::path dir = fs::path(lanterns::test::SourceDir()) / "content";
  // A checkout without content skips the test instead of failing it.
  if (!fs::exists(dir / "scenes.json")) GTEST_SKIP() << "no content yet at " << dir;
  auto errors = CheckFolder(dir);
  EXPECT_TRUE(errors.empty()) << errors.size() << " errors:\n" << ::testing::PrintToString(errors);
}

TEST(ContentCheck, EachMistakeIsReportedWithItsFileObjectAndField) {
  lanterns::test::TempDir dir;
  auto write = [&](const std::string& rel, const std::string& text) {
    // An ofstream does not create folders, so the parent must exist before the file is opened.
    fs::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel, std::ios::binary) << text;
  };
  // One scene built from two files, so the expectations can tell which of them a mistake came
  // from.
  write("scenes.json", R"({"scenes": [{"index": 0, "name": "Start", "files": ["scenes/a.json", "scenes/b.json"]}]})");
  write("scenes/a.json", R"({"objects": [{"name": "Lamp", "components": [{"type": "NoSuchLamp"}]},
      {"name": "Knob", "components": [{"type": "Text", "fields": {"txet": "x"}}]}]})");
  // The reference asks for a child Nob that Joy does not have.
  write("scenes/b.json", R"({"objects": [{"name": "Joy", "components": [
      {"type": "FixedJoystick", "fields": {"handle": {"ref": "Joy/Nob"}}}]}]})");
  write("templates/Base.json", R"({"name": "Base", "children": [{"name": "Arm"}]})");
  write("templates/NoBase.json", R"({"base": "Missing"})");
  // Loop1 and Loop2 name each other as base, a cycle the loader has to report rather than follow
  // forever.
  write("templates/Loop1.json", R"({"base": "Loop2"})");
  write("templates/Loop2.json", R"({"base": "Loop1"})");
  // Base has only the child Arm, so an override for Leg has no target.
  write("templates/BadChild.json", R"({"base": "Base", "overrides": [{"path": "Leg", "active": false}]})");
  write("templates/BadField.json", R"({"base": "Base", "components": [{"type": "Text"}],
      "overrides": [{"component": "Text", "fields": {"colr": [1, 0, 0]}}]})");
  const auto errors = CheckFolder(dir.path());
  // Each row lists fragments that must all occur in one and the same error. Errors matching no row
  // are ignored, so a mistake may cause further reports without failing the test.
  const std::vector<std::vector<std::string>> expected = {
      {"scenes/a.json", "'Lamp'", "NoSuchLamp"},
      {"scenes/a.json", "'Knob'", "txet"},
      {"scenes/b.json", "'Joy'", "field 'handle'", "Joy/Nob"},
      {"templates/NoBase.json", "Missing"},
      {"templates/Loop1.json", "based on itself"},
      {"templates/BadChild.json", "missing child", "Leg"},
      {"templates/BadField.json", "'BadField'", "colr"},
  };
  for (const auto& words : expected) {
    bool found = false;
    for (const auto& e : errors) {
      bool all = true;
      // One absent fragment rules this error out, so fragments spread over two errors never add up
      // to a match.
      for (const auto& w : words) all = all && e.find(w) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(words) << " in " << ::testing::PrintToString(errors);
  }
}

}  // namespace
