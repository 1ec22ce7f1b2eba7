// lanterns-content-check [DIR]: loads every scene, template and asset under DIR (default: the
// current folder's content/, else the source tree's), builds each once, runs the screen checks,
// prints every error and exits 1 when there is any.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apps/lanterns-content-check/lib/content_checks.h"
#include "apps/lanterns-content-check/lib/screen_checks.h"
#include "engine/content/content_library.h"
#include "game/game_types.h"

namespace fs = std::filesystem;

namespace {

std::string DefaultContentDir() {
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception, so the
  // fallback below is still tried.
  if (fs::is_directory("content", ec)) return "content";
  // This file sits at <source>/apps/lanterns-content-check/main.cpp.
  fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
  // __FILE__ is fixed when the program is built, so this path helps only where the source tree is
  // still in that place.
  return (source / "content").string();
}

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: lanterns-content-check [DIR]\n"
               "Loads the game's content from DIR (default: ./content, else the source tree's content/),\n"
               "builds every scene and template once, and prints each error. Exit status 1 on any error.\n"
               "It then runs these checks; the two on screens run only once the content loads cleanly:\n"
               "  required    every placed component sets the fields its type marks required\n"
               "  placement   every registered component type is placed somewhere or listed as code-only\n"
               "On every screen (each scene as it starts in a client, then each menu panel open in turn):\n"
               "  reach       every interactable control takes a press at its centre (else: what covers it)\n"
               "  language    with English or Portuguese chosen, no text shows Cyrillic\n");
}

}  // namespace

// Exit status: 0 for clean content or --help, 1 for any error found, 2 for a bad command line.
int main(int argc, char** argv) {
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      Usage(stdout);
      return 0;
    }
    // Refuses any other option and a second folder. An empty argument gets through and leaves dir
    // empty, so the default folder is used.
    if ((!a.empty() && a[0] == '-') || !dir.empty()) {
      Usage(stderr);
      return 2;
    }
    dir = a;
  }
  if (dir.empty()) dir = DefaultContentDir();

  std::vector<std::string> errors;
  std::shared_ptr<engine::ContentLibrary> lib;
  try {
    // Must come before the checks, which look component types up in the registry this fills.
    game::RegisterGameTypes();
    lib = engine::ContentLibrary::LoadDirectory(dir, errors);
    for (auto& e : lib->Check()) errors.push_back(std::move(e));
    for (auto& e : lanterns::check::CheckRequiredReferences(*lib)) errors.push_back(std::move(e));
    for (auto& e : lanterns::check::CheckPlacement(*lib)) errors.push_back(std::move(e));
    // Any earlier error holds the screens back, including a type that is merely neither placed nor
    // listed.
    if (errors.empty()) {  // the screens need content that loads
      for (auto& e : lanterns::check::CheckReach(lib)) errors.push_back(std::move(e));
      for (auto& e : lanterns::check::CheckLanguage(lib)) errors.push_back(std::move(e));
    }
  } catch (const std::exception& e) {
    // An exception counts as an error: those gathered before it are still printed and the exit
    // status is 1. It also keeps the summary at the end, which reads lib, from running when
    // loading threw.
    errors.push_back(std::string("the check itself failed: ") + e.what());
  }

  // A template's error shows once however many scenes build it.
  std::set<std::string> seen;
  // Counts distinct lines, not entries: one message gathered three times and another once print as
  // two errors, in the order first found.
  std::size_t shown = 0;
  for (const auto& e : errors)
    if (seen.insert(e).second) {
      std::printf("error: %s\n", e.c_str());
      ++shown;
    }
  if (shown) {
    std::printf("%s: %zu content error%s\n", dir.c_str(), shown, shown == 1 ? "" : "s");
    return 1;
  }
  // Reached only when errors is empty, so nothing was thrown and lib holds the loaded content.
  std::printf("%s: %zu scenes, %zu templates, %zu assets: no errors\n", dir.c_str(), lib->AllScenes().size(),
              lib->AllTemplates().size(), lib->AllAssets().size());
  return 0;
}
