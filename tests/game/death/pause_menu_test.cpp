// The pause panel and help overlay cover the screen without stopping the game; the leave button
// returns to the menu and hands the room on; the host-left panel follows host changes.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/common/preference_keys.h"
#include "game/death/pause_menu.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using gametest::SoloInLevel;

game::paauseMenu* Pause(engine::World& w) { return w.FindObjectOfType<game::paauseMenu>(); }

// Three presses must open, close and open the panel. The key goes down and up in separate frames
// so that each round is a press of its own. Unlike PauseOn, the back key leaves the joystick and
// GamePlayUI showing.
TEST_F(SoloInLevel, TheBackKeyTogglesOnlyThePanel) {
  game::paauseMenu* pause = Pause(w());
  ASSERT_TRUE(pause);
  engine::GameObject* joystick = pause->joystick.get();
  for (bool open : {true, false, true}) {
    w().input().KeyDown(engine::KeyCode::Escape);
    r.h.Step();
    w().input().KeyUp(engine::KeyCode::Escape);
    r.h.Step();
    EXPECT_EQ(pause->isPaused, open);
    EXPECT_EQ(pause->pp->activeSelf(), open);
    EXPECT_TRUE(joystick->activeSelf());
    EXPECT_TRUE(pause->GamePlayUI->activeSelf());
  }
}

TEST_F(SoloInLevel, PauseButtonsHideAndRestoreTheTouchControlsWhileTheGameRuns) {
  game::paauseMenu* pause = Pause(w());
  const double before = w().time().time;
  pause->PauseOn();
  EXPECT_FALSE(pause->joystick->activeSelf());
  EXPECT_FALSE(pause->GamePlayUI->activeSelf());
  r.Seconds(0.5f);
  // Half a second is run and 0.4 s asked for, which leaves room for frame rounding but fails if
  // time stands still.
  EXPECT_GT(w().time().time, before + 0.4) << "the game does not stop";
  pause->_continue();
  EXPECT_TRUE(pause->joystick->activeSelf());
  EXPECT_FALSE(pause->pp->activeSelf());
}

TEST_F(SoloInLevel, TheHelpOverlayLeavesTheSecondChatButtonHidden) {
  auto* help = w().FindObjectOfType<game::HelpOverlay>();
  ASSERT_TRUE(help);
  auto* chat1 = w().CreateObject("ChatButton");
  auto* chat2 = w().CreateObject("ChatButton2");
  // Hidden before the overlay opens, so that closing it can show the difference: chat1 comes back,
  // while chat2 must not be switched on with it.
  chat2->SetActive(false);
  help->chatButton1 = chat1;
  help->chatButton2 = chat2;
  help->PauseOn();
  // The overlay is shown and hidden through its CanvasGroup, by alpha and input flags, so
  // activeSelf says nothing about whether it can be seen.
  auto* group = help->pp->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(group->alpha, 1.f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(chat1->activeSelf());
  EXPECT_TRUE(help->button2->activeSelf());
  help->_continue();
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(help->pp->activeSelf()) << "stays active, invisible";
  EXPECT_TRUE(chat1->activeSelf());
  EXPECT_FALSE(chat2->activeSelf());
  EXPECT_TRUE(help->button1->activeSelf());
  EXPECT_FALSE(help->button2->activeSelf());
}

TEST_F(SoloInLevel, LeavingAloneGoesToTheMenuWithoutAHostChange) {
  Pause(w())->OnLeftRoom();
  r.Seconds(0.3f);
  EXPECT_EQ(w().activeScene().name, "Menu");
  EXPECT_EQ(game::prefs::ExitSplashScreen.Get(w().prefs()), 1);
  EXPECT_FALSE(w().Find("RoomManager"));
  // Goes through the whole log, so an error on the way into the level fails the test as well as
  // one on leaving.
  for (const auto& line : w().log().lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Adds nothing to the fixture; it gives the two-client case its own suite name. Client 0 is the
// host, client 1 the guest.
struct TwoPaused : gametest::MonstersInLevel {};

TEST_F(TwoPaused, TheLeavingHostHandsTheRoomOnAndTheOtherSeesTheHostLeftPanelOnce) {
  engine::GameObject* panel = gametest::Named(r.w(1), "HostLeftPanel");
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  // Taken before the host leaves, to compare with the room's host number after the handover.
  const int guestActor = r.rc(1).LocalPlayer().actorNumber;
  Pause(r.w(0))->OnLeftRoom();
  // The handover crosses the network, so it is waited for; the panel must already be open by the
  // time the guest is host.
  ASSERT_TRUE(r.Until([&] { return r.rc(1).IsHost(); }, 3.f));
  EXPECT_EQ(r.rc(1).hostActorNr(), guestActor);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(r.w(0).activeScene().name, "Menu");
  // The guest sees the host's character go at once: the host left for good.
  EXPECT_TRUE(r.Until([&] { return r.w(1).FindGameObjectsWithTag("Player").size() == 1; }, 3.f));
}

}  // namespace
