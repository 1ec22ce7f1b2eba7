// The generated content files are what the generators write: a hand edit of one of them, or a
// generator change left unrun, fails here with the file's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/temp_dir.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the generators into `out`; the files they wrote, relative to it.
std::vector<std::string> Generate(const fs::path& out) {
  const fs::path script = fs::path(lanterns::test::SourceDir()) / "content/tools/generate.py";
  const fs::path list = out / "written.txt";
  std::string cmd = "python3 '" + script.string() + "' --list --out '" + (out / "content").string() + "' > '" +
                    list.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "the generators failed (is python3 installed?): " << cmd;
  std::vector<std::string> files;
  std::istringstream lines(Read(list));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

// The generated files whose committed copy under `committed` differs (or is missing).
std::vector<std::string> Stale(const fs::path& generated, const fs::path& committed, const std::vector<std::string>& files) {
  std::vector<std::string> stale;
  for (const auto& f : files)
    if (!fs::exists(committed / f) || Read(generated / f) != Read(committed / f)) stale.push_back(f);
  return stale;
}

TEST(GeneratedContent, TheCommittedFilesAreWhatTheGeneratorsWrite) {
  lanterns::test::TempDir dir;
  auto files = Generate(dir.path());
  ASSERT_GT(files.size(), 10u);
  const fs::path committed = fs::path(lanterns::test::SourceDir()) / "content";
  EXPECT_EQ(Stale(dir.path() / "content", committed, files), std::vector<std::string>{})
      << "run python3 content/tools/generate.py and commit the result (or move the edit into its module)";
}

TEST(GeneratedContent, AHandEditOfAGeneratedFileIsCaught) {
  lanterns::test::TempDir dir;
  auto files = Generate(dir.path());
  ASSERT_FALSE(files.empty());
  // A copy of the committed content with one value changed by hand.
  const fs::path copy = dir.path() / "edited";
  fs::copy(fs::path(lanterns::test::SourceDir()) / "content", copy, fs::copy_options::recursive);
  const fs::path victim = copy / "templates/NetTemplates/PlayerManager.json";
  std::string text = Read(victim);
  auto at = text.find("Character5");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "Character6");
  std::ofstream(victim, std::ios::binary) << text;
  EXPECT_EQ(Stale(dir.path() / "content", copy, files), std::vector<std::string>{"templates/NetTemplates/PlayerManager.json"});
}

}  // namespace
