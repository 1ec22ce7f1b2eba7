#pragma once
// Drawing tests on the game's own content: one client of the real game in a 1280 x 720 window
// (the size the level's touch controls are laid out for), driven by script lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "game/game_types.h"
#include "tests/render/render_fixture.h"
#include "tests/support/harness.h"

namespace rendertest {

class GameRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    width = 1280;
    height = 720;
    RenderTest::SetUp();
    if (IsSkipped()) return;
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    content = engine::ContentLibrary::LoadDirectory(lanterns::test::SourceDir() + "/content", errors);
    ASSERT_TRUE(content);
    lanterns::SessionOptions o;
    o.memoryPrefs = true;
    session = std::make_unique<lanterns::Session>(o, content, out, err);
    session->world(1).input().SetScreenSize(width, height);
    session->Step();
  }
  void Run(const std::string& script) {
    lanterns::Interpreter interp(*session, out, err);
    std::vector<std::string> errors;
    ASSERT_EQ(interp.Run(lanterns::ParseScript(script, "t.txt", 1, errors)), lanterns::kExitOk) << err.str();
  }
  engine::World& world() { return session->world(1); }
  /// Writes the last frame into the docs folder when one is asked for (LANTERNS_DOCS_DIR).
  void Keep(const std::string& name) {
    const char* dir = std::getenv("LANTERNS_DOCS_DIR");
    if (!dir || !*dir) return;
    std::string error;
    EXPECT_TRUE(presenter->renderer().SavePng(std::string(dir) + "/" + name, error)) << error;
  }

  std::shared_ptr<const engine::ContentLibrary> content;
  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
};

}  // namespace rendertest
