/*
 * Checks the timing of the ShowMessagePanel coroutine in simulated time: "Panel In" at once,
 * "Panel Out" after three seconds, the end two seconds later. The fixture runs it from a component
 * on a separate object, reads the animator's played states and advances the clock through the
 * harness.
 */
#include "game/common/message_panel.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/highlight.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace {

class Shower : public engine::Component {};

struct MessagePanel : ::testing::Test {
  void SetUp() override { game::RegisterGameTypes(); }
  std::vector<std::string> States() const {
    return {anim->statesPlayed().items().begin(), anim->statesPlayed().items().end()};
  }
  // Declaration order matters: the world comes from the harness, and the objects below are created
  // in that world.
  lanterns::test::Harness h;
  engine::World& w = h.world();
  engine::GameObject* panel = w.CreateObject("Panel");
  engine::Animator* anim = panel->AddComponent<engine::Animator>();
  Shower* shower = w.CreateObject("Door")->AddComponent<Shower>();
};

TEST_F(MessagePanel, InThreeSecondsOutTwoSecondsLaterDoneWithTheSplashEachTime) {
  auto* brushAnim = w.CreateObject("Brush")->AddComponent<engine::Animator>();
  auto* brush = panel->AddComponent<engine::BrushSplash>();
  brush->brushAnimator = brushAnim;
  auto ref = shower->StartCoroutine(game::ShowMessagePanel(panel));
  EXPECT_EQ(States(), std::vector<std::string>{"Panel In"});
  EXPECT_EQ(brush->splashCount(), 1);
  h.Seconds(2.9f, 0.05f);
  EXPECT_EQ(States().size(), 1u);
  h.Seconds(0.2f, 0.05f);
  EXPECT_EQ(States(), (std::vector<std::string>{"Panel In", "Panel Out"}));
  EXPECT_EQ(brush->splashCount(), 2);
  bool done = false;
  // The reference and flag are parameters, not captures, because the coroutine outlives this
  // temporary lambda while parameters are kept in its frame.
  shower->StartCoroutine([](engine::CoroutineRef r, bool* d) -> engine::Coroutine {
    co_await r;
    *d = true;
  }(ref, &done));
  // Total time is now 4.9 s, just short of the five-second end; the next 0.3 s passes it.
  h.Seconds(1.8f, 0.05f);
  EXPECT_FALSE(done);
  h.Seconds(0.3f, 0.05f);
  EXPECT_TRUE(done);
}

TEST_F(MessagePanel, APanelWithoutABrushOrAGonePanelIsNoFault) {
  shower->StartCoroutine(game::ShowMessagePanel(panel));
  EXPECT_EQ(States(), std::vector<std::string>{"Panel In"});
  // The door hosts the coroutine, so it keeps running and meets the destroyed panel when "Panel
  // Out" falls due.
  w.Destroy(panel);
  h.Seconds(6.f, 0.05f);
  shower->StartCoroutine(game::ShowMessagePanel(nullptr));
  h.Seconds(6.f, 0.05f);
}

}  // namespace
