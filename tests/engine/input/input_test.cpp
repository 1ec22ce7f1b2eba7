// Input arrives through one queue and shows in phases at the start of each frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

// Feeds touches, mouse, keys, axes and screen size into an Input and checks what successive frames
// show. Events wait in a queue until ApplyFrame, which takes only as much as one frame can show,
// so a press and its release from one batch appear in separate frames. The getters describe the
// frame applied last, so the tests queue, apply and then read. Longer sequences are condensed into
// phase lists or strings with one letter per frame, where a lost or repeated event stands out.
std::vector<TouchPhase> Phases(const Input& in) {
  std::vector<TouchPhase> out;
  for (const auto& t : in.touches()) out.push_back(t.phase);
  return out;
}

TEST(Input, ATouchGoesThroughBeganMovedStationaryEnded) {
  Input in;
  in.TouchDown(3, {100, 100});
  EXPECT_EQ(in.touchCount(), 0);  // nothing before the frame applies it
  in.ApplyFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2());

  in.ApplyFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

  in.TouchMove(3, {110, 95});
  in.ApplyFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the movement since the previous frame: (110, 95) minus (100, 100).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(10, -5));
  EXPECT_EQ(in.GetTouch(0).position, Vector2(110, 95));

  in.ApplyFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  // A frame without movement clears the delta again instead of keeping the last one.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2());

  in.TouchUp(3);
  in.ApplyFrame();
  // A lifted touch stays listed for the one frame that reports Ended and is gone in the next.
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.ApplyFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, ATouchThatBeginsAndEndsInOneBatchShowsBeganThenEnded) {
  Input in;
  in.TouchDown(0, {5, 5});
  in.TouchMove(0, {7, 5});
  in.TouchUp(0);
  in.ApplyFrame();
  ASSERT_EQ(Phases(in), std::vector<TouchPhase>{TouchPhase::Began});
  // The move is folded into the frame that shows Began, so the position is already the moved one;
  // only the lift waits for the next frame.
  EXPECT_EQ(in.GetTouch(0).position, Vector2(7, 5));
  in.ApplyFrame();
  ASSERT_EQ(Phases(in), std::vector<TouchPhase>{TouchPhase::Ended});
  in.ApplyFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, FingersAreIndependentAndCancelShowsCanceled) {
  Input in;
  in.TouchDown(0, {1, 1});
  in.ApplyFrame();
  in.TouchDown(1, {2, 2});
  in.TouchMove(0, {3, 1});
  in.ApplyFrame();
  // The list keeps the order in which the fingers came down, so finger 0 stands first although
  // both changed in this frame.
  EXPECT_EQ(Phases(in), (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Began}));
  in.TouchCancel(0);
  in.ApplyFrame();
  EXPECT_EQ(Phases(in), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Stationary}));
  in.ApplyFrame();
  ASSERT_EQ(in.touchCount(), 1);
  // Once the cancelled touch is gone, finger 1 moves up to index 0: an index into the list is not
  // a finger id.
  EXPECT_EQ(in.GetTouch(0).fingerId, 1);
  in.TouchMove(7, {0, 0});  // an unknown finger is ignored
  in.TouchUp(7);
  in.ApplyFrame();
  EXPECT_EQ(in.touchCount(), 1);
}

TEST(Input, MouseButtonDownHeldUp) {
  Input in;
  in.MouseMove({40, 50});
  in.MouseDown();
  in.MouseUp();  // a click within one batch still shows down, then up
  in.ApplyFrame();
  EXPECT_EQ(in.mousePosition(), Vector2(40, 50));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  in.ApplyFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  // In the frame that reports the release, the button no longer counts as held.
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  in.ApplyFrame();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButtonDown(1));
}

TEST(Input, KeysDownHeldUpByCodeAndName) {
  Input in;
  in.KeyDown(KeyCode::Escape);
  in.ApplyFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  // No event arrives here: the key stays held, but its press is reported for one frame only.
  in.ApplyFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.KeyDown(KeyCode::Escape);  // a repeat while held is no new press
  in.ApplyFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  in.KeyUp(KeyCode::Escape);
  in.ApplyFrame();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.GetKey(KeyCode::Escape));

  in.KeyDown(KeyCode::E);
  in.KeyUp(KeyCode::E);
  in.ApplyFrame();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::E));
  in.ApplyFrame();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::E));

  // Each name must lead to a code and that code back to the same name; an unknown name gives None.
  for (const char* name : {"Escape", "Return", "KeypadEnter", "E", "G", "UpArrow", "DownArrow", "LeftArrow",
                           "RightArrow", "W", "A", "S", "D"}) {
    KeyCode k = engine::KeyFromName(name);
    EXPECT_NE(k, KeyCode::None) << name;
    EXPECT_STREQ(engine::KeyName(k), name);
  }
  EXPECT_EQ(engine::KeyFromName("Hyper"), KeyCode::None);
}

TEST(Input, AxesKeepTheirValueAndScreenSizeArrivesByQueue) {
  Input in;
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.f);
  in.SetAxis("Horizontal", 0.5f);
  in.SetAxis("Mouse X", -2.f);
  in.SetScreenSize(1920, 1080);
  // Nothing queued is visible yet, so the axis still reads 0.
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.f);
  in.ApplyFrame();
  // The second frame has no events and shows that axes hold their value until set again, unlike
  // presses, which last one frame.
  in.ApplyFrame();
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(in.GetAxis("Mouse X"), -2.f);
  EXPECT_EQ(in.GetAxis("Vertical"), 0.f);
  EXPECT_EQ(in.screenWidth(), 1920);
  EXPECT_EQ(in.screenHeight(), 1080);
}

}  // namespace

namespace {

// Whatever arrives in one batch plays out over the next frames in order: nothing is lost or stuck.
TEST(Input, TwoClicksInOneBatchAreTwoClicksAndTheButtonEndsUp) {
  Input in;
  in.MouseDown();
  in.MouseUp();
  in.MouseDown();
  in.MouseUp();
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    in.ApplyFrame();
    // The order of the tests matters: the button also counts as held in its down frame, so the
    // press must be asked for first. An 'h' therefore means held without a new press.
    seen += in.GetMouseButtonDown(0) ? 'D' : in.GetMouseButtonUp(0) ? 'U' : in.GetMouseButton(0) ? 'h' : '.';
  }
  EXPECT_EQ(seen, "DUDU..");
}

// Four queued events need four frames; the two extra frames would reveal a stray press or a key
// left held.
TEST(Input, TwoKeyPressesInOneBatchAreTwoPressesAndTheKeyEndsUp) {
  Input in;
  for (int i = 0; i < 2; ++i) {
    in.KeyDown(KeyCode::E);
    in.KeyUp(KeyCode::E);
  }
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    in.ApplyFrame();
    seen += in.GetKeyDown(KeyCode::E) ? 'D' : in.GetKeyUp(KeyCode::E) ? 'U' : in.GetKey(KeyCode::E) ? 'h' : '.';
  }
  EXPECT_EQ(seen, "DUDU..");
}

// Applies the frames itself, so callers only queue events beforehand. It follows the first touch
// in the list, which suits tests with a single finger.
std::string TouchStory(Input& in, int frames) {
  std::string seen;
  for (int i = 0; i < frames; ++i) {
    in.ApplyFrame();
    if (in.touchCount() == 0) {
      // The list is empty in this frame, so there is no touch 0 to ask for a phase.
      seen += '.';
      continue;
    }
    switch (in.GetTouch(0).phase) {
      case TouchPhase::Began: seen += 'B'; break;
      case TouchPhase::Moved: seen += 'M'; break;
      case TouchPhase::Stationary: seen += 's'; break;
      case TouchPhase::Ended: seen += 'E'; break;
      case TouchPhase::Canceled: seen += 'C'; break;
    }
  }
  return seen;
}

// Each tap needs one frame for Began and one for Ended, and the second waits until the first has
// finished.
TEST(Input, TwoTapsOfOneFingerInOneBatchAreTwoTaps) {
  Input in;
  for (int i = 0; i < 2; ++i) {
    in.TouchDown(0, {10, 10});
    in.TouchUp(0);
  }
  EXPECT_EQ(TouchStory(in, 6), "BEBE..");
}

TEST(Input, AFingerLiftedAndPutDownAgainInOneBatchStillEndsFirst) {
  Input in;
  in.TouchDown(0, {10, 10});
  // Uses up the Began frame, so the story below opens with the lift.
  in.ApplyFrame();
  in.TouchUp(0);
  in.TouchDown(0, {50, 50});
  // The old touch ends before the same finger id begins again at the new place; the third frame
  // has no event left and is stationary.
  EXPECT_EQ(TouchStory(in, 3), "EBs");
  EXPECT_EQ(in.GetTouch(0).position, Vector2(50, 50));
}

}  // namespace
