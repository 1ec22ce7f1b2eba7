#pragma once
// Runs scripts in-process against the repository's real content, with preferences in memory.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace lanterns::test {

/// The content folder, read once per test program.
inline std::shared_ptr<const engine::ContentLibrary> RealContent() {
  static std::shared_ptr<const engine::ContentLibrary> lib = [] {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    auto l = engine::ContentLibrary::LoadDirectory(SourceDir() + "/content", errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    return l;
  }();
  return lib;
}

/// The text of a script beside the demo: content/demo/<file>.
inline std::string ReadDemoScript(const std::string& file) {
  std::ifstream in(SourceDir() + "/content/demo/" + file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RealContentRun : public ::testing::Test {
 protected:
  /// A session of `clients` on the embedded server, stepped once so scene 0 is in place.
  void Make(int clients, std::uint64_t seed = 1) {
    SessionOptions o;
    o.clients = clients;
    o.seed = seed;
    o.memoryPrefs = true;
    session = std::make_unique<Session>(o, RealContent(), out, err);
    session->Step();
    interp = std::make_unique<Interpreter>(*session, out, err);
  }
  int Run(const std::string& text, const std::string& file = "t.txt") {
    std::vector<std::string> errors;
    Script s = ParseScript(text, file, session->size(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    return interp->Run(s);
  }
  /// The last dump of client k.
  const Json& Dump(int k) { return *interp->lastDump(k); }

  std::ostringstream out, err;
  std::unique_ptr<Session> session;
  std::unique_ptr<Interpreter> interp;
};

}  // namespace lanterns::test
