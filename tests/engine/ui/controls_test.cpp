/*
 * Drives the joystick, touch field, layout groups and drop-down with simulated touches and checks
 * what they report. The shared fixture puts a stick and a look area side by side on one canvas,
 * and other tests add their own elements to it. Touch changes are queued on the world's input and
 * take effect at the next step, so a test steps between an input and its check. The layout tests
 * instead call Rebuild and read the resulting screen rectangles directly.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/dropdown.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/touch_field.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = uitest::MakeCanvas(w);
    // A 200 × 200 stick centred on (200, 200).
    stick = uitest::MakeRect(w, "FixedJoystick", canvas, 100, 100, 200, 200)->AddComponent<FixedJoystick>();
    // The look area starts at x = 600 and the stick ends at x = 300, so a touch in one cannot fall
    // in the other.
    field = uitest::MakeRect(w, "Look", canvas, 600, 0, 600, 700)->AddComponent<TouchField>();
    h.Step();
  }
  lanterns::test::Harness h;
  World& w = h.world();
  GameObject* canvas = nullptr;
  FixedJoystick* stick = nullptr;
  TouchField* field = nullptr;
};

TEST_F(ControlsTest, JoystickReadsTheDragClampedToTheUnitCircle) {
  struct Case {
    Vector2 to;
    float x, y;
  };
  // The stick's radius is 100, so its reading is the offset from the centre divided by 100. Moving
  // to x = 250 gives 50 / 100 = 0.5. At (400, 400) the offset is (2, 2), longer than 1, and is
  // scaled back to length 1, about 0.707 on both axes.
  const Case cases[] = {
      {{250, 200}, 0.5f, 0.f},
      {{200, 150}, 0.f, -0.5f},
      {{900, 200}, 1.f, 0.f},                      // far outside its rectangle: still 1
      {{400, 400}, std::sqrt(0.5f), std::sqrt(0.5f)},  // diagonal: on the circle, not the square
  };
  w.input().TouchDown(4, {200, 200});
  h.Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.f);
  for (const auto& c : cases) {
    w.input().TouchMove(4, c.to);
    h.Step();
    EXPECT_NEAR(stick->Horizontal(), c.x, 1e-5f) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(stick->Vertical(), c.y, 1e-5f) << c.to.x << "," << c.to.y;
    // The small allowance is for rounding: a normalised vector can come out slightly longer than
    // 1.
    EXPECT_LE(stick->Direction().magnitude(), 1.f + 1e-5f);
  }
  w.input().TouchUp(4);
  h.Step();
  // Letting go has to bring the stick back to rest; otherwise the last direction would stay in
  // force with no finger down.
  EXPECT_EQ(stick->Direction(), Vector2{});
  EXPECT_FALSE(stick->pressed());
}

TEST_F(ControlsTest, OnlyAPressInsideTheJoystickDrivesIt) {
  // The stick covers 100 to 300 on both axes. The finger lands at (50, 50) and then moves to (280,
  // 200), well inside, but what counts is where the press began.
  w.input().TouchDown(1, {50, 50});  // outside, then slides over it
  h.Step();
  w.input().TouchMove(1, {280, 200});
  h.Step();
  EXPECT_EQ(stick->Direction(), Vector2{});

  // A second finger on the look area does not disturb the stick held by the first.
  w.input().TouchDown(2, {250, 200});
  h.Step();
  w.input().TouchDown(3, {700, 300});
  h.Step();
  w.input().TouchMove(3, {760, 300});
  h.Step();
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
  // Finger 2 is still down at this point. Lifting finger 3 must not reset the stick, so its
  // reading stays at (250 - 200) / 100 = 0.5.
  w.input().TouchUp(3);
  h.Step();
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
}

TEST_F(ControlsTest, TouchFieldGivesThisFramesDragAndZeroWhenStill) {
  w.input().TouchDown(0, {700, 300});
  h.Step();
  EXPECT_TRUE(field->Pressed);
  // A new press has no earlier position to measure from, so its first frame reports no movement.
  EXPECT_EQ(field->TouchDist, Vector2{});
  w.input().TouchMove(0, {712, 295});
  h.Step();
  // The distance is the change since the previous frame: 712 - 700 = 12 and 295 - 300 = -5.
  EXPECT_EQ(field->TouchDist, (Vector2{12, -5}));
  h.Step();  // stationary
  EXPECT_EQ(field->TouchDist, Vector2{});
  // The finger moves and lifts before the same step. The check comes two steps later, when neither
  // the press nor the last movement may linger.
  w.input().TouchMove(0, {720, 295});
  w.input().TouchUp(0);
  h.Step();
  h.Step();
  EXPECT_FALSE(field->Pressed);
  EXPECT_EQ(field->TouchDist, Vector2{});
}

TEST_F(ControlsTest, VerticalLayoutStacksChildrenFromTheTopAndFitsItsHeight) {
  // The list starts only 10 high, far too small for its children, so the height checked below can
  // come only from fitContent.
  GameObject* list = uitest::MakeRect(w, "List", canvas, 0, 0, 300, 10);
  auto* layout = list->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 10;
  layout->paddingTop = 5;
  layout->fitContent = true;
  GameObject* a = uitest::MakeRect(w, "A", list, 0, 0, 100, 40);
  GameObject* hidden = uitest::MakeRect(w, "Hidden", list, 0, 0, 100, 40);
  GameObject* b = uitest::MakeRect(w, "B", list, 0, 0, 100, 60);
  hidden->SetActive(false);
  layout->Rebuild();
  Rect box = list->GetComponent<RectTransform>()->screenRect();
  // The inactive child takes neither height nor spacing: 5 + 40 + 10 + 60 = 115. Counting it would
  // add another 40 + 10.
  EXPECT_FLOAT_EQ(box.height, 5 + 40 + 10 + 60);
  Rect ra = a->GetComponent<RectTransform>()->screenRect();
  Rect rb = b->GetComponent<RectTransform>()->screenRect();
  // Screen y grows upward, so the first child lies under the top padding at box.y + 115 - 5 - 40 =
  // box.y + 70. The second starts at 70 - 10 - 60 = 0 above box.y and exactly reaches the bottom
  // edge.
  EXPECT_EQ(ra, (Rect{0, box.y + box.height - 5 - 40, 100, 40}));
  EXPECT_EQ(rb, (Rect{0, ra.y - 10 - 60, 100, 60}));
}

}  // namespace

namespace {

// The box is 300 by 100. The row is 40 + 10 + 60 = 110 wide, so it starts at (300 - 110) / 2 = 95,
// its second child at 95 + 40 + 10 = 145, and both sit at y = (100 - 20) / 2 = 40. In the grid,
// columns start at 5 and 5 + 50 + 10 = 65 and the first row at 100 - 5 - 50 = 45. The third child
// wraps to 45 - 10 - 50 = -15, below the box, since fitContent is not set. The cell size replaces
// the children's own 1 by 1.
TEST_F(ControlsTest, RowAndGridLayoutsPlaceChildrenByAlignmentAndCells) {
  struct Case {
    const char* name;
    std::function<LayoutGroup*(GameObject*)> make;
    std::vector<Vector2> sizes;
    std::vector<Rect> expected;
  };
  const Case cases[] = {
      {"row centred", [](GameObject* g) {
         auto* l = g->AddComponent<HorizontalLayoutGroup>();
         l->spacing = 10;
         l->childAlignment = TextAnchor::MiddleCenter;
         return static_cast<LayoutGroup*>(l);
       }, {{40, 20}, {60, 20}}, {{95, 40, 40, 20}, {145, 40, 60, 20}}},
      {"grid of two columns", [](GameObject* g) {
         auto* l = g->AddComponent<GridLayoutGroup>();
         l->cellSize = {50, 50};
         l->spacing = {10, 10};
         l->constraint = GridConstraint::FixedColumnCount;
         l->constraintCount = 2;
         l->paddingLeft = l->paddingTop = 5;
         return static_cast<LayoutGroup*>(l);
       }, {{1, 1}, {1, 1}, {1, 1}}, {{5, 45, 50, 50}, {65, 45, 50, 50}, {5, -15, 50, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* box = uitest::MakeRect(w, c.name, canvas, 0, 0, 300, 100);
    LayoutGroup* l = c.make(box);
    std::vector<RectTransform*> kids;
    for (auto s : c.sizes) kids.push_back(uitest::MakeRect(w, "child", box, 0, 0, s.x, s.y)->GetComponent<RectTransform>());
    l->Rebuild();
    for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->screenRect(), c.expected[i]) << i;
  }
}

}  // namespace

namespace {

TEST_F(ControlsTest, ADropDownsOpenListPicksTheRowReleasedOnAndShutsOnAPressElsewhere) {
  // 200 × 40 at (300, 400): its rows hang below, 40 high each (360..400, 320..360, 280..320).
  auto* dd = uitest::MakeImage(w, "Quality", canvas, 300, 400, 200, 40)->AddComponent<Dropdown>();
  dd->options = {"Low", "Medium", "High"};
  std::vector<int> changes;
  dd->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
  auto tap = [&](Vector2 p) {
    w.input().TouchDown(2, p);
    h.Step();
    w.input().TouchUp(2);
    h.Step();
  };
  h.Step();
  tap({400, 420});
  ASSERT_TRUE(dd->expanded());
  // Rows are numbered from 0, so y = 340, in the band 320 to 360, gives the value 1.
  tap({400, 340});  // the second row
  EXPECT_EQ(dd->value(), 1);
  EXPECT_FALSE(dd->expanded());
  EXPECT_EQ(changes, std::vector<int>{1});

  tap({400, 420});
  w.input().TouchDown(2, {400, 300});  // pressed on the third row, released on the first
  h.Step();
  w.input().TouchMove(2, {400, 370});
  h.Step();
  w.input().TouchUp(2);
  h.Step();
  EXPECT_EQ(dd->value(), 1) << "a row is chosen only where the press began and ended";
  ASSERT_TRUE(dd->expanded()) << "and the list stays open for another try";
  tap({50, 650});  // far from the list
  EXPECT_FALSE(dd->expanded());
  // With the list shut, the place where a row used to be must not react, so both the value and the
  // recorded changes stay as they were.
  tap({400, 280 + 20});  // where the shut list's last row was
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
}

}  // namespace
