// The snapping list under the skin carousel and the second, simpler character chooser.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/meta/snap_scrolling.h"
#include "game/meta/simple_character_chooser.h"
#include "tests/support/harness.h"

namespace {

// A fixed step makes the share of the way moved in each frame the same on every run.
constexpr float kFrame = 1.f / 60.f;

// A canvas with a centre marker at x 0 and a panel holding items every 200 pixels from
// `firstX`; the panel itself starts at `panelX`.
struct SnapList {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  game::SnapScrolling* snap = nullptr;
  engine::RectTransform* panel = nullptr;

  // Everything is wired before the first step, which the tests take themselves, so they can still
  // set up a drag before the list has run.
  SnapList(float firstX, int items, float panelX = 0.f) {
    auto* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* centre = w.CreateObject("Centre", canvas->transform())->AddComponent<engine::RectTransform>();
    panel = w.CreateObject("Panel", canvas->transform())->AddComponent<engine::RectTransform>();
    panel->anchoredPosition.x = panelX;
    snap = w.CreateObject("List")->AddComponent<game::SnapScrolling>();
    snap->panel = panel;
    snap->center = centre;
    for (int k = 0; k < items; ++k) {
      auto* item = w.CreateObject("Item" + std::to_string(k), panel->transform());
      // Item positions are relative to the panel, so moving the panel carries all items past the
      // fixed centre marker.
      item->AddComponent<engine::RectTransform>()->anchoredPosition.x = firstX + 200.f * k;
      snap->bttn.push_back(item);
    }
  }
};

TEST(SnapScrolling, ATieBetweenTwoItemsGoesToTheHigherIndex) {
  // Items at -100 and +100: both 100 from the centre.
  SnapList list(-100.f, 2);
  list.h.Step(kFrame);
  // The spacing is measured from the items themselves: 100 - (-100) = 200.
  EXPECT_EQ(list.snap->bttnDistance, 200);
  EXPECT_EQ(list.snap->minButtonNum, 1);
  // Confirms that the two distances really are equal; otherwise the index above would say nothing
  // about ties.
  EXPECT_FLOAT_EQ(list.snap->distance[0], list.snap->distance[1]);
}

TEST(SnapScrolling, LettingGoSnapsThePanelToTheNearestItemAndDraggingHoldsIt) {
  SnapList list(0.f, 4, -430.f);  // item 2 is nearest the centre (30 px away)
  // The drag begins before the first step, so no frame gets the chance to snap.
  list.snap->StartDrag();
  list.h.Frames(30, kFrame);
  EXPECT_FLOAT_EQ(list.panel->anchoredPosition.x, -430.f) << "no snapping while dragged";
  list.snap->EndDrag();
  list.h.Step(kFrame);
  // With the panel at -430 the items stand at -430, -230, -30 and 170, so the third is the
  // closest.
  EXPECT_EQ(list.snap->minButtonNum, 2);
  // One frame moves a sixth of the way: -430 + (-400 + 430) / 6.
  EXPECT_NEAR(list.panel->anchoredPosition.x, -425.f, 1e-3);
  // Each frame leaves five sixths of the gap. After 120 frames the 30 pixels have shrunk far below
  // the tolerance, although the panel only nears its target and never jumps there.
  list.h.Seconds(2.f, kFrame);
  EXPECT_NEAR(list.panel->anchoredPosition.x, -400.f, 0.01);
}

// Building is left to Make instead of a constructor, so a test can put a stored position into the
// preferences before the chooser starts.
struct Chooser {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  game::SimpleCharacterChooser* chooser = nullptr;
  std::vector<engine::GameObject*> models;
  engine::GameObject *left = nullptr, *right = nullptr, *select = nullptr, *marker = nullptr;

  void Make() {
    chooser = w.CreateObject("Chooser")->AddComponent<game::SimpleCharacterChooser>();
    for (int k = 0; k < 3; ++k) {
      models.push_back(w.CreateObject("Model" + std::to_string(k)));
      // The models begin hidden, so one that is visible later was switched on by the chooser.
      models.back()->SetActive(false);
      chooser->AllCharacters.push_back(models.back());
    }
    left = w.CreateObject("Left");
    left->SetActive(false);
    right = w.CreateObject("Right");
    select = w.CreateObject("Select");
    marker = w.CreateObject("Marker");
    chooser->ArrowToLeft = left;
    chooser->ArrowToRight = right;
    chooser->ButtonSelectCharacter = select;
    chooser->TextSelectCharacter = marker;
    // The first step starts the chooser, which reads or writes the stored position; the objects it
    // uses have to be assigned before this.
    h.Step(kFrame);
  }
};

TEST(CharacterChooser, ArrowsBrowseWithinTheModelsAndSelectStoresThePosition) {
  Chooser c;
  c.Make();
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(c.w.prefs().GetInt("CurrentCharacter", -1), 0) << "the first start stores the editor's position";
  EXPECT_TRUE(c.models[0]->activeSelf());
  c.chooser->ArrowLeft();  // nothing before the first
  EXPECT_EQ(c.chooser->i, 0);
  c.chooser->ArrowRight();
  EXPECT_TRUE(c.left->activeSelf());
  EXPECT_FALSE(c.models[0]->activeSelf());
  EXPECT_TRUE(c.models[1]->activeSelf());
  // Browsing away from the stored position brings the select button back and hides the marker; the
  // two are never meant to show together.
  EXPECT_TRUE(c.select->activeSelf());
  EXPECT_FALSE(c.marker->activeSelf());
  c.chooser->ArrowRight();
  c.chooser->ArrowRight();  // nothing after the last
  EXPECT_EQ(c.chooser->i, 2);
  EXPECT_FALSE(c.right->activeSelf());
  c.chooser->SelectCharacter();
  EXPECT_EQ(c.w.prefs().GetInt("CurrentCharacter", -1), 2);
  EXPECT_FALSE(c.select->activeSelf());
  EXPECT_TRUE(c.marker->activeSelf());
  // Browsing does not store anything: position 2 stays the chosen one while position 1 is on view.
  c.chooser->ArrowLeft();
  EXPECT_TRUE(c.right->activeSelf());
  EXPECT_TRUE(c.select->activeSelf()) << "position 1 is not the chosen one";
}

TEST(CharacterChooser, AStoredPositionIsShownAtStartAndOneOutsideTheModelsFallsBackToTheFirst) {
  // With three models 2 is the last valid position and 7 lies beyond the end, so the second case
  // has to show the first model instead of indexing with it.
  for (int stored : {2, 7}) {
    Chooser c;
    c.w.prefs().SetInt("CurrentCharacter", stored);
    c.Make();
    const int shown = stored == 7 ? 0 : 2;
    EXPECT_EQ(c.chooser->i, shown);
    EXPECT_TRUE(c.models[static_cast<std::size_t>(shown)]->activeSelf());
    // The right arrow is missing only on the last model; after the fallback to 0 there is
    // something to the right again.
    EXPECT_EQ(c.right->activeSelf(), shown != 2);
  }
}

}  // namespace
