// Moving between scenes: the start button, the loading screens and their bars.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/frontend/disable_on_play.h"
#include "game/frontend/load_scene.h"
#include "game/frontend/direct_level_loader.h"
#include "game/frontend/menu_loader.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;
using gametest::kFrame;

// Checks the captions of both loading screens as plain functions, then the screens themselves
// frame by frame, and last the start screen's buttons and an object that hides itself on play. The
// scene tests step the world by hand and read texts, bars and the active scene between steps, so
// their expected values depend on the step length and on the load climbing 0.3 a frame.
TEST(LoadingCaptions, RoomLoadsShowProgressTimes112TruncatedAndDirectLoadsDivideBy09) {
  // The product is cut, not rounded: 0.6 * 112 = 67.2 gives 67, 0.89 * 112 = 99.68 gives 99, and
  // 0.9 * 112 = 100.8 gives 100.
  const std::pair<float, const char*> room[] = {{0.f, "0 %"}, {0.3f, "33 %"}, {0.45f, "50 %"}, {0.6f, "67 %"},
                                                {0.9f, "100 %"}, {0.89f, "99 %"}};
  for (auto [p, text] : room) EXPECT_EQ(game::RoomLoadCaption(p), text) << p;
  EXPECT_FLOAT_EQ(game::DirectLoadShare(0.9f), 1.f);
  EXPECT_FLOAT_EQ(game::DirectLoadShare(0.45f), 0.5f);
  // The share is taken first and then turned into text: 0.45 / 0.9 = 0.5 reads as 50%. This
  // caption has no space before the sign, unlike the room's.
  const std::pair<float, const char*> direct[] = {{0.f, "0%"}, {0.45f, "50%"}, {0.9f, "100%"}, {0.3f, "33%"}};
  for (auto [p, text] : direct) EXPECT_EQ(game::DirectLoadCaption(game::DirectLoadShare(p)), text) << p;
}

TEST(LoadingScene, ShowsTheRoomLoadOnItsBarThenTheLevelArrives) {
  GameRoom r;
  r.Solo();
  ASSERT_TRUE(r.Until([&] { return r.w().activeScene().buildIndex == 3; }));
  auto* text = r.w().Find("BarTxt")->GetComponent<engine::Text>();
  auto* bar = r.w().Find("LoadBar")->GetComponent<engine::Image>();
  std::vector<std::string> shown;
  while (r.w().activeScene().buildIndex == 3 && shown.size() < 100) {
    // A caption is recorded only when it changes, so frames that repeat it count once. The loop
    // checks the scene before each read, since text and bar belong to scene 3.
    if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    EXPECT_LE(bar->fillAmount(), 1.f);
    r.h.Step(kFrame);
  }
  EXPECT_EQ(r.w().activeScene().buildIndex, 2);
  // The engine's load climbs 0.3 a frame; the scene swaps in the frame it reaches 0.9.
  EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "33 %", "67 %"}));
}

TEST(DirectLoadingScreen, WaitsATenthOfASecondThenFillsTheBarToFullAt09) {
  game::RegisterGameTypes();
  lanterns::test::Harness h(1, 1, gametest::Content());
  engine::World& w = h.world();
  auto* go = w.CreateObject("Loader");
  // Handles, not plain pointers: the scene swap at the end destroys the loader, and the last check
  // can then ask whether it is gone.
  engine::Handle<engine::Text> text = go->AddComponent<engine::Text>();
  engine::Handle<engine::Image> bar = go->AddComponent<engine::Image>();
  bar->set_fillAmount(0.f);
  engine::Handle<game::DirectLevelLoader> screen = go->AddComponent<game::DirectLevelLoader>();
  screen->BarTxt = text.get();
  screen->LoadBar = bar.get();
  // One step of 0.05 s is short of the 0.1 s delay, so no load may have begun.
  h.Step(0.05f);
  EXPECT_FALSE(screen->asyncOperation);
  EXPECT_FALSE(w.sceneLoadPending());
  std::vector<std::string> shown;
  std::vector<float> fills;
  for (int i = 0; i < 5 && !screen->asyncOperation; ++i) h.Step(0.05f);
  ASSERT_TRUE(screen->asyncOperation);
  // The small margin absorbs rounding in the summed steps.
  EXPECT_GE(w.time().time, 0.1 - 1e-6);
  // Hold the load at 0.9, where the engine waits for activation, to read the screen there.
  screen->asyncOperation->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) {
    if (shown.empty() || shown.back() != text->text) {
      shown.push_back(text->text);
      // Stored together with the caption, so fills.back() is the bar's fill at the moment 100%
      // first showed.
      fills.push_back(bar->fillAmount());
    }
    h.Step(0.05f);
  }
  // The engine's load climbs 0.3 a frame: 0, 33, 67 and, at 0.9, a full bar and 100%.
  EXPECT_EQ(shown, (std::vector<std::string>{"0%", "33%", "67%", "100%"}));
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_FLOAT_EQ(fills.back(), 1.f);
  screen->asyncOperation->allowSceneActivation = true;
  h.Frames(2, 0.05f);
  EXPECT_EQ(w.activeScene().buildIndex, 2);
  EXPECT_FALSE(screen);
}

TEST(StartButton, PlaysTheSoundAndTheFadesAndOpensTheLobbyOneSecondLater) {
  GameRoom r;
  r.w().LoadScene(0);
  r.h.Step(kFrame);
  r.h.Step(kFrame);
  auto* music = r.w().Find("MenuMusic")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(music->isPlaying());
  auto* screen = r.w().Find("StartScreen");
  auto* loader = screen->GetComponent<game::MenuLoader>();
  ASSERT_TRUE(loader->anim);
  ASSERT_TRUE(loader->audio);
  ASSERT_TRUE(r.w().Find("StartButton")->GetComponent<engine::Button>()->Press());
  // Press acts at once: the music, the sound and both fades are checked before another step runs.
  EXPECT_FALSE(music->isPlaying());
  ASSERT_FALSE(loader->audio->played().empty());
  EXPECT_EQ(loader->audio->played().back().clip, "StartDin");
  EXPECT_TRUE(loader->audio->played().back().oneShot);
  EXPECT_EQ(screen->GetComponent<engine::Animator>()->currentState(), "zatuhanie");
  EXPECT_EQ(loader->animtwo->currentState(), "alphaa");
  // The waits of 0.9 s and 0.2 s bracket the one-second delay before the lobby.
  r.Seconds(0.9f);
  EXPECT_EQ(r.w().activeScene().buildIndex, 0);
  r.Seconds(0.2f);
  EXPECT_EQ(r.w().activeScene().buildIndex, 1);
}

TEST(StartButton, ExitQuitsTheApplication) {
  GameRoom r;
  r.w().LoadScene(0);
  r.h.Step(kFrame);
  ASSERT_TRUE(r.w().Find("ExitButton")->GetComponent<engine::Button>()->Press());
  // Quitting only raises a request on the world, so the test process lives on to check it.
  EXPECT_TRUE(r.w().quitRequested());
}

TEST(DisableOnPlay, HidesItsObjectBeforeTheFirstFrame) {
  game::RegisterGameTypes();
  lanterns::test::Harness h;
  auto* go = h.world().CreateObject("EditorOnly");
  go->AddComponent<game::DisableOnPlay>();
  h.Step(kFrame);
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
