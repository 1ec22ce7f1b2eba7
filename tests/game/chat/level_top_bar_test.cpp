// The level's top bar in the real game: each button takes a click at its centre and does its
// own thing, and the help overlay hides the chat and talk buttons while it is open.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/reach.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

// Runs the real game as a single solo session and works the level's top bar through script
// commands, with clicks aimed at controls by name. One test asks the engine for controls that lie
// under others; the other walks through chat, talk, help and pause in one sequence, where each
// step starts from the state the last one left. Results are read in two ways: by whether a path
// can be found, and by the effective alpha of its canvas group.
class LevelTopBar : public test::RealContentRun {
 protected:
  engine::World& w() { return session->world(1); }
  // The preferences are written before "solo" starts the game, and three seconds pass before the
  // scene is checked, so each test begins in the level with build index 2.
  void SetUp() override {
    Make(1);
    ASSERT_EQ(Run("pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\npref set Language string Eng\n"
                  "solo\nseconds 3\n"),
              kExitOk)
        << err.str();
    ASSERT_EQ(w().activeScene().buildIndex, 2);
  }
  // Three frames run after the click so that the interface has reacted before the caller looks at
  // it.
  void Click(const std::string& name) { ASSERT_EQ(Run("click " + name + "\nframes 3\n"), kExitOk) << err.str(); }
  // A path that is not found gives -1, outside the range of an alpha, so a missing panel cannot
  // pass for one faded to 0.
  float Alpha(const char* path) {
    engine::GameObject* go = w().Find(path);
    return go ? engine::CanvasGroup::EffectiveAlpha(*go) : -1.f;
  }
  bool Shown(const char* path) { return w().Find(path) != nullptr; }
};

TEST_F(LevelTopBar, NoControlOfTheLevelScreenLiesUnderAnother) {
  // Each covered control is a failure of its own, so one run names them all.
  for (const engine::CoveredControl& c : engine::FindCoveredControls(w()))
    ADD_FAILURE() << c.control << " is covered by " << (c.cover.empty() ? "nothing" : c.cover);
}

TEST_F(LevelTopBar, ChatTalkPauseAndHelpEachAnswerTheirOwnClick) {
  Click("chat1");
  EXPECT_FLOAT_EQ(Alpha("ChatCanvas/ChatsPanel"), 1.f) << "the chat opened";
  EXPECT_FALSE(Shown("PauseCanvas/PausePanel")) << "not the pause panel";
  EXPECT_FALSE(Shown("PauseCanvas/PauseButton")) << "the open chat hides pause and help";
  EXPECT_FALSE(Shown("PauseCanvas/HelpButton"));
  Click("chat2");
  EXPECT_FLOAT_EQ(Alpha("ChatCanvas/ChatsPanel"), 0.f);
  EXPECT_TRUE(Shown("PauseCanvas/PauseButton"));

  Click("voiceButton");
  EXPECT_FLOAT_EQ(Alpha("PauseCanvas/HelpOverlay"), 0.f) << "talk does not open help";

  Click("HelpButton");
  EXPECT_FLOAT_EQ(Alpha("PauseCanvas/HelpOverlay"), 1.f);
  EXPECT_FALSE(Shown("ChatCanvas/chat1")) << "help hides the chat and talk buttons";
  EXPECT_FALSE(Shown("ChatCanvas/voiceButton"));
  Click("HelpCloseButton");
  EXPECT_TRUE(Shown("ChatCanvas/chat1"));
  EXPECT_TRUE(Shown("ChatCanvas/voiceButton"));
  EXPECT_FALSE(Shown("ChatCanvas/chat2"));

  // Pause comes last, after chat and help have been closed again, because the open chat hides this
  // button.
  Click("PauseButton");
  EXPECT_TRUE(Shown("PauseCanvas/PausePanel"));
  EXPECT_FLOAT_EQ(Alpha("ChatCanvas/ChatsPanel"), 0.f);
}

}  // namespace
}  // namespace lanterns
