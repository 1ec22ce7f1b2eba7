// A new player's way through the real game, by clicks: the language window (a press before it
// opens is not lost, the choice shows), the lobby and the level in the chosen language; a
// returning player's way from the start screen to the menu's screens; the scenes that used to
// be dead ends.
#include <gtest/gtest.h>

#include "apps/lanterns-content-check/lib/screen_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/reach.h"
#include "tests/apps/app_fixture.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace lanterns {
namespace {

// Plays the real content through text scripts of clicks, waits and preference writes, and looks
// into world 1 between scripts. Each test calls Make(1) first, because w() reaches through the
// session. State carries over from one script to the next within a test, so a later script depends
// on the scene and the language the earlier ones left.
class NewPlayerFlow : public test::RealContentRun {
 protected:
  engine::World& w() { return session->world(1); }
  // The assertion ends only this helper; after a failed script the test still runs its own checks,
  // with the script's error text in the report.
  void Script(const std::string& text) { ASSERT_EQ(Run(text), kExitOk) << err.str(); }
  bool Shown(const std::string& path) { return w().Find(path) != nullptr; }
  // A missing object gives -1, which no real alpha equals, so it can't pass for a window that is
  // merely transparent.
  float Alpha(const std::string& path) {
    engine::GameObject* go = w().Find(path);
    return go ? engine::CanvasGroup::EffectiveAlpha(*go) : -1.f;
  }
  std::string TextAt(const std::string& path) { return lobbytest::TextAt(w(), path); }
};

TEST_F(NewPlayerFlow, APressBeforeTheLanguageWindowOpensOpensItAndTheChoiceShows) {
  Make(1);
  const std::string window = "LanguageCanvas/LanguageWindow";
  // At 0.3 s the window has not yet opened by itself, so only the press can explain a full alpha
  // three frames later.
  Script("seconds 0.3\nclick StartButton\nframes 3\n");
  EXPECT_FLOAT_EQ(Alpha(window), 1.f) << "the press opened the window at once";
  // A start button press opens the lobby after one second, so 1.5 s is long enough for a press
  // that leaked through to show as a changed scene.
  Script("seconds 1.5\n");
  EXPECT_EQ(w().activeScene().buildIndex, 0) << "the press did not reach the start button under the window";
  // Controls beneath the window are meant to be covered and are let pass. rfind with position 0
  // can match only at the start, so it picks out the paths inside the window.
  for (const engine::CoveredControl& c : engine::FindCoveredControls(w()))
    EXPECT_EQ(c.control.rfind(window, 0), std::string::npos) << "the window's own " << c.control << " is covered";
  EXPECT_TRUE(Shown(window + "/RuButton/Chosen")) << "nothing stored reads as Russian";
  Script("click EngButton\nframes 2\n");
  EXPECT_TRUE(Shown(window + "/EngButton/Chosen"));
  EXPECT_FALSE(Shown(window + "/RuButton/Chosen"));
  EXPECT_EQ(TextAt(window + "/Title"), "CHOOSE YOUR LANGUAGE");

  // Closing it takes the new player to the lobby, and quick play into the level, in English.
  Script("click OkButton\nseconds 6\n");
  // The rest reads texts of the level, so the test stops here if six seconds did not bring the
  // player through to it.
  ASSERT_EQ(w().activeScene().buildIndex, 2);
  for (engine::Text* t : w().FindObjectsOfType<engine::Text>())
    EXPECT_FALSE(check::HasCyrillic(t->text)) << engine::PathOf(*t->gameObject()) << ": " << t->text;
  EXPECT_EQ(TextAt("ChatCanvas/ChatsPanel/ChatContent"), "Thank you for being with us\n");
  EXPECT_EQ(TextAt("WeaponsCanvas/NeedLighterMessage/NeedLighterText"), "You need a lighter to light the torch");
}

TEST_F(NewPlayerFlow, TheStartScreenLeadsToTheMenuAndItsScreens) {
  Make(1);
  // Both flags are set before the first click, or the language window would take the press meant
  // for the menu button.
  Script("pref set ChooseLanguage int 1\npref set IsNewPlayer int 1\npref set Language string Eng\nframes 2\n"
         "click MenuButton\nseconds 0.5\n");
  ASSERT_EQ(w().activeScene().name, "Menu");
  struct Screen {
    const char *button, *panel, *back;
  };
  for (const Screen& sc : {Screen{"SkinsButton", "MetaCanvas/SkinShop", "MetaCanvas/SkinShop/AcceptButton"},
                           Screen{"WheelButton", "MetaCanvas/Wheel", "MetaCanvas/Wheel/BackButton"},
                           Screen{"StoreButton", "MetaCanvas/Store", "MetaCanvas/Store/BackButton"}}) {
    Script(std::string("click ") + sc.button + "\nframes 2\n");
    EXPECT_TRUE(Shown(sc.panel)) << sc.button;
    EXPECT_FALSE(Shown("Canvas/MainMenu")) << sc.button;
    Script(std::string("click ") + sc.back + "\nframes 2\n");
    EXPECT_TRUE(Shown("Canvas/MainMenu")) << sc.back;
  }
}

TEST_F(NewPlayerFlow, TheDisconnectedSceneLeadsBackToTheStartThroughTheLoadingScreen) {
  Make(1);
  Script("pref set ChooseLanguage int 1\npref set IsNewPlayer int 1\npref set Language string Por\n"
         "scene Disconnected\nframes 2\n");
  EXPECT_EQ(TextAt("Canvas/DisconnectedCaption"), "DESCONECTADO");
  // Three frames are few enough to catch the loading screen still up; the full second further down
  // lets it finish.
  Script("click BackButton\nframes 3\n");
  EXPECT_EQ(w().activeScene().name, "BackToStart") << "the loading screen on the way back";
  EXPECT_EQ(TextAt("Canvas/LoadingCaption"), "CARREGANDO");
  Script("seconds 1\n");
  EXPECT_EQ(w().activeScene().buildIndex, 0);
  Script("scene Lobby\nframes 2\n");
  EXPECT_EQ(TextAt("Canvas/PingCaption"), "PING");
}

}  // namespace
}  // namespace lanterns
