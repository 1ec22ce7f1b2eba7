// The repository's own content loads and builds without a single error.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/content_library.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace {

TEST(ContentCheck, TheRepositoryContentHasNoErrors) {
  const std::filesystem::path dir = std::filesystem::path(lanterns::test::SourceDir()) / "content";
  if (!std::filesystem::exists(dir / "scenes.json")) GTEST_SKIP() << "no content yet at " << dir;
  game::RegisterGameTypes();
  std::vector<std::string> errors;
  auto lib = engine::ContentLibrary::LoadDirectory(dir.string(), errors);
  for (auto& e : lib->Check()) errors.push_back(std::move(e));
  EXPECT_TRUE(errors.empty()) << errors.size() << " errors:\n" << ::testing::PrintToString(errors);
  EXPECT_FALSE(lib->AllScenes().empty());
}

}  // namespace
