// `restart`: a client closes the game and opens it again with the same seed and profile, while
// the others play on.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/apps/app_fixture.h"
#include "tests/engine/temp_dir.h"

namespace lanterns {
namespace {

class RestartTest : public test::RealContentRun {
 protected:
  /// Two clients, with preference files under `dir` or (empty) in memory.
  void MakeWith(const std::string& dir) {
    // Memory and files are alternatives here: an empty dir turns memoryPrefs on. The step below
    // puts scene 0 in place, so a script starts at frame 1.
    SessionOptions o;
    o.clients = 2;
    o.seed = 3;
    o.memoryPrefs = dir.empty();
    o.profileDir = dir;
    session = std::make_unique<Session>(o, test::RealContent(), out, err);
    session->Step();
    interp = std::make_unique<Interpreter>(*session, out, err);
  }
};

TEST_F(RestartTest, TheClientComesBackInSceneZeroWithItsPreferencesAndTheOthersPlayOn) {
  // The same script runs with both stores, since preferences have to outlive the client's world in
  // each.
  for (bool files : {false, true}) {
    test::TempDir dir;
    MakeWith(files ? dir.path().string() : std::string());
    ASSERT_EQ(Run("@1 pref set coinsFinal int 70\n"
                  "@1 scene Menu\n"
                  "seconds 1\n"),
              kExitOk);
    // A handle turns false when its object is destroyed, where a raw pointer would dangle. It is
    // checked as true first, so the later false means something.
    engine::Handle<engine::GameObject> before = session->world(1).AllObjects().front();
    ASSERT_TRUE(before);
    // Client 1 starts counting again at 1, while client 2 has its first step plus the 60 frames of
    // the one second behind it, at least 61.
    ASSERT_EQ(Run("@1 restart\n"
                  "@1 dump none\n"
                  "@1 expect /prefs/coinsFinal == 70\n"
                  "@1 expect /scene/index == 0\n"
                  "@1 expect /frame == 1\n"
                  "@2 dump none\n"
                  "@2 expect /frame > 60\n"),
              kExitOk)
        << (files ? "files: " : "memory: ") << err.str();
    EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
    EXPECT_FALSE(before) << "a new world, not the old one sent back to scene 0";
    EXPECT_NE(out.str().find("client 1: restarted with the same profile"), std::string::npos) << out.str();
    // Emptied so that the second pass cannot match the text of the first.
    out.str("");
    err.str("");
    interp.reset();
    session.reset();  // before its profile folder goes
  }
}

TEST_F(RestartTest, ChecksReadOnlyTheNewWorld) {
  MakeWith("");
  // The dump before the restart was also taken at frame 1, so if it were kept, this expect would
  // pass on the old world's data.
  EXPECT_EQ(Run("@1 dump none\n@1 restart\n@1 expect /frame == 1\n"), kExitScriptError);
  EXPECT_NE(err.str().find("t.txt:3: expect before any dump of client 1"), std::string::npos) << err.str();
}

TEST_F(RestartTest, AClientThatQuitCanBeOpenedAgain) {
  MakeWith("");
  ASSERT_EQ(Run("@1 click ExitButton\nframes 5\n@1 restart\nframes 2\n@1 dump none\n@1 expect /scene/index == 0\n"),
            kExitOk)
      << err.str();
  EXPECT_FALSE(session->world(1).quitRequested());
}

TEST_F(RestartTest, AWorldTheWindowShowsIsNotReplaced) {
  MakeWith("");
  session->KeepWorld(1);
  // Compared by address afterwards: a refused restart has to leave the very same world in place.
  engine::World* shown = &session->world(1);
  EXPECT_EQ(Run("@1 restart\n"), kExitScriptError);
  EXPECT_NE(err.str().find("t.txt:1: client 1's world is shown in the window"), std::string::npos) << err.str();
  EXPECT_EQ(&session->world(1), shown);
}

}  // namespace
}  // namespace lanterns
