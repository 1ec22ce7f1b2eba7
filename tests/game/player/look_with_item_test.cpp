// The player's controls with something in hand: the controls shown while an item is held leave
// the middle of the look panel free, so a thumb's drag there still pitches the view; crawling
// puts the held item away.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/common/local_player.h"
#include "game/player/custom_character_controller.h"
#include "tests/game/game_room.h"
#include "tests/game/player/torch_in_bag.h"

namespace {

using gametest::kFrame;

struct LookWithTorch : ::testing::Test {
  void SetUp() override {
    gametest::PutTorchInBag(r.w());  // a returning player's torch
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.5f);
    view = game::FindLocalPlayer(r.w())->transform()->Find("ViewCamera");
    ASSERT_NE(view, nullptr);
  }
  void Click(const std::string& name) {
    engine::Vector2 at = gametest::Centre(r.w(), name);
    r.w().input().TouchDown(1, at);
    r.h.Step(kFrame);
    r.w().input().TouchUp(1);
    r.Seconds(0.1f);
  }
  void TakeTorchInHand() {
    Click("BagButton");
    Click("Slot0");
    Click("EquipButton");
    Click("CloseButton");
    ASSERT_NE(r.w().Find("TorchHeld(Clone)"), nullptr);
  }
  /// A finger down at `from`, 150 px up over a quarter second, then lifted; the pitch it turned.
  float PitchOfDragUp(engine::Vector2 from) {
    float before = Pitch();
    r.w().input().TouchDown(2, from);
    r.h.Step(kFrame);
    for (int i = 1; i <= 15; ++i) {
      r.w().input().TouchMove(2, from + engine::Vector2{0, 10.f * i});
      r.h.Step(kFrame);
    }
    r.w().input().TouchUp(2);
    r.Seconds(0.1f);
    float turned = std::remainder(Pitch() - before, 360.f);
    // Back down again with the same drag the other way, so each start point begins level.
    r.w().input().TouchDown(2, from + engine::Vector2{0, 150});
    r.h.Step(kFrame);
    for (int i = 1; i <= 15; ++i) {
      r.w().input().TouchMove(2, from + engine::Vector2{0, 150 - 10.f * i});
      r.h.Step(kFrame);
    }
    r.w().input().TouchUp(2);
    r.Seconds(0.1f);
    return turned;
  }
  float Pitch() const { return view->eulerAngles().x; }

  gametest::GameRoom r;
  engine::Transform* view = nullptr;
};

TEST_F(LookWithTorch, AVerticalDragAnywhereInTheMiddleOfTheLookPanelPitchesTheViewWhileATorchIsHeld) {
  TakeTorchInHand();
  engine::Rect panel = engine::RectTransform::RectOf(*r.w().Find("LookPanel"));
  // Where a right thumb starts a look: the middle of the panel, clear of its edges' buttons.
  for (float fx : {0.2f, 0.4f, 0.55f, 0.7f})
    for (float fy : {0.3f, 0.42f, 0.55f}) {
      engine::Vector2 from = panel.min() + engine::Vector2{panel.size().x * fx, panel.size().y * fy};
      EXPECT_LT(PitchOfDragUp(from), -10.f) << "a drag up from (" << from.x << ", " << from.y << ")";
    }
}

TEST_F(LookWithTorch, PressingCrawlPutsTheHeldTorchAwayIntoItsSlot) {
  TakeTorchInHand();
  Click("CrawlButton");
  EXPECT_EQ(r.w().Find("TorchHeld(Clone)"), nullptr);
  EXPECT_FALSE(r.w().Find("PutAwayButton"));
  auto* me = game::FindLocalPlayer(r.w());
  EXPECT_TRUE(me->GetComponent<game::CustomCharacterController>()->GetCrawling());
  EXPECT_EQ(r.w().prefs().GetInt("SlotItemID0", 0), 6);  // still in the bag
  // Standing up again leaves the hand empty.
  Click("CrawlButton");
  EXPECT_FALSE(me->GetComponent<game::CustomCharacterController>()->GetCrawling());
  EXPECT_EQ(r.w().Find("TorchHeld(Clone)"), nullptr);
}

}  // namespace
