/*
 * Checks which UI element a touch or the mouse reaches, and how presses, moves and releases become
 * recorded events, button clicks or scrolling. Each test builds its canvas, steps once, and then
 * alternates input calls with steps, because input is acted on when a frame runs. Results are read
 * from recorders, whose strings hold the phase, the finger and an element name, from click
 * counters, or from the scrolled content's position. The world's shared PointerCapture shows which
 * pointers the UI took.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/input/pointer_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using uitest::MakeCanvas;
using uitest::MakeImage;
using uitest::PointerRecorder;

namespace {

class PointerRouterTest : public ::testing::Test {
 protected:
  lanterns::test::Harness h;
  // Bound to the harness above, so it must stay declared after it: members are initialised in
  // declaration order.
  World& w = h.world();

  // Press and release go in separate frames, so the press is handled before the release arrives.
  // The release takes no position and happens where the finger last was.
  void Tap(Vector2 p, int finger = 0) {
    w.input().TouchDown(finger, p);
    h.Step();
    w.input().TouchUp(finger);
    h.Step();
  }
  PointerRecorder* Recorded(GameObject* go) { return go->AddComponent<PointerRecorder>(); }
};

// Two recorded elements overlap at (150, 150); the case decides which is on top.
struct TopCase {
  const char* name;
  // Fills in both pointers, which the test needs afterwards to attach the recorders. The winner is
  // named by letter, and that letter is also the object's name in the recorded event.
  std::function<void(World&, GameObject*& a, GameObject*& b)> build;
  const char* winner;
};

// Each case runs in its own harness, so canvases from one case cannot lie over those of the next.
TEST_F(PointerRouterTest, PressGoesToTheTopmostElementOnly) {
  const TopCase cases[] = {
      {"later sibling", [](World& w, GameObject*& a, GameObject*& b) {
         // A covers 100 to 200 and B covers 120 to 220 on both axes, so (150, 150) is inside both.
         GameObject* c = MakeCanvas(w);
         a = MakeImage(w, "A", c, 100, 100, 100, 100);
         b = MakeImage(w, "B", c, 120, 120, 100, 100);
       }, "B"},
      {"child over parent", [](World& w, GameObject*& a, GameObject*& b) {
         GameObject* c = MakeCanvas(w);
         b = MakeImage(w, "B", c, 0, 0, 400, 400);
         a = MakeImage(w, "A", b, 100, 100, 100, 100);
       }, "A"},
      {"higher canvas order beats hierarchy", [](World& w, GameObject*& a, GameObject*& b) {
         // Top is created before Low, so creation order would favour B. Only the canvas order can
         // make A win.
         GameObject* top = MakeCanvas(w, "Top", 5);
         GameObject* low = MakeCanvas(w, "Low", 0);
         a = MakeImage(w, "A", top, 100, 100, 100, 100);
         b = MakeImage(w, "B", low, 100, 100, 100, 100);
       }, "A"},
      {"nested canvas overriding its order", [](World& w, GameObject*& a, GameObject*& b) {
         GameObject* c = MakeCanvas(w);
         // The nested canvas comes before B under the same parent, so without its override B would
         // lie on top.
         GameObject* nested = uitest::MakeRect(w, "Nested", c, 0, 0, 400, 400);
         auto* nc = nested->AddComponent<Canvas>();
         nc->overrideSorting = true;
         nc->sortingOrder = 3;
         a = MakeImage(w, "A", nested, 100, 100, 100, 100);
         b = MakeImage(w, "B", c, 100, 100, 100, 100);
       }, "A"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    lanterns::test::Harness hh;
    World& ww = hh.world();
    GameObject *a = nullptr, *b = nullptr;
    tc.build(ww, a, b);
    hh.Step();  // the router joins at the frame after the first canvas woke
    auto* ra = a->AddComponent<PointerRecorder>();
    auto* rb = b->AddComponent<PointerRecorder>();
    // A finger other than 0 shows that the number is carried through to both the event and the
    // capture.
    ww.input().TouchDown(3, {150, 150});
    hh.Step();
    auto* won = std::string(tc.winner) == "A" ? ra : rb;
    auto* lost = won == ra ? rb : ra;
    EXPECT_EQ(won->events, (std::vector<std::string>{std::string("down:3:") + tc.winner}));
    EXPECT_TRUE(lost->events.empty());
    const auto& cap = ww.Shared<PointerCapture>();
    // The capture is stamped with the frame that handled the press, so it can be told apart from
    // one left by an earlier frame.
    EXPECT_EQ(cap.frame, ww.time().frameCount);
    EXPECT_EQ(cap.touchesTaken, std::set<int>{3});
  }
}

// The element on top is switched off in some way; the press falls to what is beneath (or to
// nothing at all when the whole canvas is off).
struct GateCase {
  const char* name;
  // Runs after the scene has stepped once, so the switch has to take effect on elements already in
  // use.
  std::function<void(GameObject* canvas, GameObject* top)> gate;
  bool beneathGetsIt;
};

// The element beneath is on the same canvas as the top one. Disabling the canvas therefore
// silences both, while the other gates open the way to the one beneath.
TEST_F(PointerRouterTest, SwitchedOffElementsGetNoPointer) {
  const GateCase cases[] = {
      {"canvas disabled", [](GameObject* c, GameObject*) { c->GetComponent<Canvas>()->set_enabled(false); }, false},
      {"group not blocking", [](GameObject*, GameObject* t) { t->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true},
      {"object inactive", [](GameObject*, GameObject* t) { t->SetActive(false); }, true},
      {"image not a raycast target", [](GameObject*, GameObject* t) { t->GetComponent<Image>()->raycastTarget = false; }, true},
      {"image disabled", [](GameObject*, GameObject* t) { t->GetComponent<Image>()->set_enabled(false); }, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    lanterns::test::Harness hh;
    World& ww = hh.world();
    GameObject* c = MakeCanvas(ww);
    GameObject* beneath = MakeImage(ww, "Beneath", c, 0, 0, 400, 400);
    GameObject* top = MakeImage(ww, "Top", c, 100, 100, 100, 100);
    auto* rb = beneath->AddComponent<PointerRecorder>();
    auto* rt = top->AddComponent<PointerRecorder>();
    hh.Step();
    tc.gate(c, top);
    ww.input().TouchDown(1, {150, 150});
    hh.Step();
    EXPECT_TRUE(rt->events.empty());
    EXPECT_EQ(rb->events.size(), tc.beneathGetsIt ? 1u : 0u);
    // A touch that no element receives must stay out of the capture, so it is not counted as taken
    // by the UI.
    EXPECT_EQ(ww.Shared<PointerCapture>().touchesTaken.count(1), tc.beneathGetsIt ? 1u : 0u);
  }
}

// The group is on the panel, not on the button, so the setting has to reach the button through its
// parent. Turning it back on makes the same button click again without rebuilding anything.
TEST_F(PointerRouterTest, ButtonInNonInteractableGroupTakesThePressButDoesNotClick) {
  GameObject* c = MakeCanvas(w);
  GameObject* panel = uitest::MakeRect(w, "Panel", c, 0, 0, 400, 400);
  GameObject* b = MakeImage(w, "Play", panel, 100, 100, 100, 100);
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  h.Step();
  auto* group = panel->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouterTest, ClickNeedsReleaseOverThePressedButton) {
  GameObject* c = MakeCanvas(w);
  GameObject* b = MakeImage(w, "Play", c, 100, 100, 100, 100);
  // Placed relative to the button, the label covers x 210 to 260 and y 210 to 230, wholly outside
  // the button's own 100 to 200. The tap at (215, 220) can therefore reach the button only by way
  // of its child.
  GameObject* label = MakeImage(w, "Label", b, 110, 110, 50, 20);  // a raycast-target child
  MakeImage(w, "Other", c, 300, 100, 100, 100);
  int clicks = 0;
  auto* button = b->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });
  h.Step();

  Tap({150, 150});
  EXPECT_EQ(clicks, 1) << "press and release on the button";
  Tap({215, 220});
  EXPECT_EQ(clicks, 2) << "a press on the child label reaches its button";
  (void)label;

  w.input().TouchDown(0, {150, 150});
  h.Step();
  EXPECT_TRUE(button->isPressed());
  // Moves onto Other, which covers x 300 to 400. The button must drop its pressed state on release
  // even though no click follows.
  w.input().TouchMove(0, {350, 150});
  h.Step();
  w.input().TouchUp(0);
  h.Step();
  EXPECT_EQ(clicks, 2) << "released over another element";
  EXPECT_FALSE(button->isPressed());

  // The reverse path: the press belongs to Other, so ending over the button must not count as a
  // click on it.
  w.input().TouchDown(0, {350, 150});
  h.Step();
  w.input().TouchMove(0, {150, 150});
  h.Step();
  w.input().TouchUp(0);
  h.Step();
  EXPECT_EQ(clicks, 2) << "pressed elsewhere, released on the button";
}

TEST_F(PointerRouterTest, MouseClicksLikeATouch) {
  GameObject* c = MakeCanvas(w);
  GameObject* b = MakeImage(w, "Play", c, 100, 100, 100, 100);
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  h.Step();
  // The mouse press carries no position, so the pointer has to be moved over the button first.
  w.input().MouseMove({150, 150});
  w.input().MouseDown();
  h.Step();
  EXPECT_TRUE(w.Shared<PointerCapture>().mouseTaken);
  w.input().MouseUp();
  h.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouterTest, DragOnAButtonInsideAScrollViewScrollsInsteadOfClicking) {
  GameObject* c = MakeCanvas(w);
  GameObject* view = MakeImage(w, "View", c, 0, 0, 200, 200);
  auto* scroll = view->AddComponent<ScrollRect>();
  // The content is twice the view's height and starts with its top edge on the view's top edge,
  // spanning y -200 to 200. Its position can run from -200 to 0 while still covering the view. The
  // item lies at y 0 to 100, under the touches at (100, 50).
  GameObject* content = uitest::MakeRect(w, "Content", view, 0, -200, 200, 400);
  scroll->content = content->GetComponent<RectTransform>();
  scroll->horizontal = false;
  auto* content_rt = content->GetComponent<RectTransform>();
  GameObject* item = MakeImage(w, "Item", content, 0, 200, 200, 100);
  int clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  h.Step();

  // A small wobble stays a click.
  w.input().TouchDown(0, {100, 50});
  h.Step();
  // A move of (3, 4) is 5 units long, which stays below the distance that starts a drag, so the
  // content must not shift at all.
  w.input().TouchMove(0, {103, 54});
  h.Step();
  w.input().TouchUp(0);
  h.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(content_rt->anchoredPosition.y, -200.f);

  w.input().TouchDown(0, {100, 50});
  h.Step();
  // Thirty units up is enough to start a drag, and the content follows by the full distance: -200
  // + 30 = -170.
  w.input().TouchMove(0, {100, 80});
  h.Step();
  EXPECT_TRUE(scroll->dragging());
  EXPECT_FLOAT_EQ(content_rt->anchoredPosition.y, -170.f);
  // The finger is now 350 above its start, which would put the content at 150. It stops at 0,
  // where its bottom edge meets the view's.
  w.input().TouchMove(0, {100, 400});  // past the end: clamped so the content still covers the view
  h.Step();
  EXPECT_FLOAT_EQ(content_rt->anchoredPosition.y, 0.f);
  w.input().TouchUp(0);
  h.Step();
  EXPECT_FALSE(scroll->dragging());
  EXPECT_EQ(clicks, 1) << "a drag lets go of the pressed button";
}

// The recorder sits on the pad alone, yet the later events name Other: the name is the element
// under the pointer, not the receiver. The first move yields both a begin and a drag, and the
// release sends up before end.
TEST_F(PointerRouterTest, DragEventsGoToTheElementThatWasPressed) {
  GameObject* c = MakeCanvas(w);
  GameObject* pad = MakeImage(w, "Pad", c, 0, 0, 300, 300);
  MakeImage(w, "Other", c, 400, 0, 100, 100);
  auto* rec = pad->AddComponent<PointerRecorder>();
  h.Step();
  w.input().TouchDown(2, {100, 100});
  h.Step();
  w.input().TouchMove(2, {140, 100});
  h.Step();
  w.input().TouchMove(2, {450, 50});  // leaves the pad: drags keep coming to it
  h.Step();
  w.input().TouchUp(2);
  h.Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down:2:Pad", "begin:2:Pad", "drag:2:Pad", "drag:2:Other",
                                                   "up:2:Other", "end:2:Other"}));
}

}  // namespace

namespace {

TEST_F(PointerRouterTest, ATurnedElementTakesThePointerWhereItIsDrawn) {
  // A 100 x 10 bar with its pivot at (100, 100), turned a quarter: it stands from y 100 to 200
  // left of x 100, and its laid-out rectangle is empty screen.
  GameObject* c = MakeCanvas(w);
  // A plain rectangle without an image, so it carries the bar without taking the pointer itself.
  GameObject* holder = uitest::MakeRect(w, "Holder", c, 0, 0, 400, 400);
  GameObject* bar = MakeImage(w, "Bar", holder, 100, 100, 100, 10);
  bar->transform()->set_localEulerAngles({0, 0, 90});
  auto* rec = Recorded(bar);
  h.Step();
  struct Case {
    Vector2 at;
    bool hits;
  };
  // The turned bar covers x 90 to 100 and y 100 to 200, so the first two points hit. (150, 105) is
  // inside the laid-out rectangle only, and (105, 150) is just to the right of the bar.
  for (Case tc : {Case{{95, 190}, true}, Case{{92, 105}, true}, Case{{150, 105}, false}, Case{{105, 150}, false}}) {
    // The recorder keeps adding to one list, so it is emptied before each press to show that press
    // alone.
    rec->events.clear();
    w.input().TouchDown(0, tc.at);
    h.Step();
    w.input().TouchUp(0);
    h.Step();
    EXPECT_EQ(!rec->events.empty(), tc.hits) << tc.at.x << "," << tc.at.y;
  }
  // The parent's turn carries the bar too: a half turn of the holder about (200, 200).
  bar->transform()->set_localEulerAngles({0, 0, 0});
  // Pivot and position change together so the holder still covers 0 to 400 and now turns about its
  // middle. The half turn sends (x, y) to (400 - x, 400 - y), so the tap at (250, 295) falls on
  // the bar's laid-out point (150, 105).
  holder->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  holder->GetComponent<RectTransform>()->anchoredPosition = {200, 200};
  holder->transform()->set_localEulerAngles({0, 0, 180});
  rec->events.clear();
  Tap({250, 295});
  EXPECT_FALSE(rec->events.empty()) << "the bar now lies from (200, 290) to (300, 300)";
  rec->events.clear();
  // The bar's laid-out place, which hit nothing while it was turned on its own, must miss under
  // the parent's turn too.
  Tap({150, 105});
  EXPECT_TRUE(rec->events.empty());
}

}  // namespace
