// A person's mouse and keyboard reach the game as the same touches a phone gives it.
#include "apps/lanterns/desktop/desktop_input.h"

#include <gtest/gtest.h>

#include "apps/lanterns/desktop/ad_screen.h"
#include "engine/core/transform.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/common/local_player.h"
#include "platform/ads/ad_network.h"
#include "platform/cloud/service_settings.h"
#include "tests/apps/sdl_events.h"
#include "tests/engine/ui/ui_test_util.h"
#include "tests/game/game_room.h"
#include "tests/game/player/torch_in_bag.h"
#include "tests/support/harness.h"

namespace {

using lanterns::DesktopInput;

using lanterns::test::KeyEvent;
using lanterns::test::MouseButton;
using lanterns::test::MouseMotion;
using lanterns::test::TextEvent;

// A bare world with one button and a click counter, fed by DesktopInput as the window would feed
// it. The tests set the window size before they click.
class DesktopUi : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = uitest::MakeCanvas(h.world());
    // Spans x 100 to 300 and y 100 to 180 counted from the bottom, so its centre is (200, 140).
    button = uitest::MakeImage(h.world(), "Play", canvas, 100, 100, 200, 80)->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  /// A click at window point (x, y) (y down from the top, as the window counts).
  void Click(int x, int y) {
    // Press and release each get their own Step, so the world sees the button go down in one frame
    // and up in a later one.
    in.Handle(MouseButton(true, x, y));
    h.Step();
    in.Handle(MouseButton(false, x, y));
    h.Step();
  }
  // Declared before `in`, which is built from this world; members are constructed in declaration
  // order.
  lanterns::test::Harness h;
  DesktopInput in{h.world()};
  engine::GameObject* canvas = nullptr;
  engine::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(DesktopUi, ALeftClickOnAButtonsRectangleRunsItsAction) {
  in.SetWindowSize(640, 360, 640, 360);
  h.Step();
  Click(200, 360 - 140);  // the button's centre, counted from the window's top
  EXPECT_EQ(clicks, 1);
  // Window y 140 is 360 - 140 = 220 from the bottom, past the button's top edge at 180. A missing
  // flip of y would hit here and miss above.
  Click(200, 140);  // the same x, mirrored: above the button
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopUi, ClicksLandOnTheSamePixelsOnADenseScreen) {
  // The window counts 320 x 180 points over 640 x 360 pixels.
  in.SetWindowSize(320, 180, 640, 360);
  h.Step();
  // The world is told the size in pixels, not in window points.
  EXPECT_EQ(h.world().input().screenWidth(), 640);
  // Window point (100, 110) is 70 points from the bottom; doubled, it is pixel (200, 140), the
  // button's centre.
  Click(100, 180 - 70);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopUi, TypedTextGoesToTheFocusedFieldAndBackspaceTakesAWholeLetter) {
  engine::GameObject* go = uitest::MakeImage(h.world(), "Name", canvas, 100, 250, 200, 40);
  auto* field = go->AddComponent<engine::InputField>();
  in.SetWindowSize(640, 360, 640, 360);
  h.Step();
  // Text that arrives before a field has focus is dropped, not kept for the field that gets it
  // later.
  in.Handle(TextEvent("x"));
  EXPECT_EQ(field->text(), "") << "no field has the keyboard yet";
  // The field spans y 250 to 290, so 270 is its middle; the click gives it the focus the next text
  // needs.
  Click(200, 360 - 270);
  ASSERT_TRUE(field->isFocused());
  in.Handle(TextEvent("Жук"));
  in.Handle(KeyEvent(true, SDLK_w));  // a letter typed into a field does not walk
  in.BeforeFrame();
  EXPECT_EQ(field->text(), "Жук");
  in.Handle(KeyEvent(true, SDLK_BACKSPACE));
  // Each of these letters is two bytes in UTF-8; taking off a single byte would leave half a
  // letter at the end.
  EXPECT_EQ(field->text(), "Жу");
}

TEST_F(DesktopUi, AnOpenAdTakesEveryPressAndItsCloseButtonEndsIt) {
  auto& settings = platform::cloud::ServiceSettings::Of(h.world()).ads;
  // With no load time a single Step makes the ad ready, and with closeWhenWatched off it stays
  // open until its close button is pressed. Both are set before Init.
  settings.loadSeconds = 0;
  settings.closeWhenWatched = false;
  auto& ads = platform::ads::AdNetwork::Of(h.world());
  ads.Init("", {platform::ads::AdUnit::Interstitial});
  ads.LoadInterstitial();
  in.SetWindowSize(640, 360, 640, 360);
  h.Step();
  ASSERT_TRUE(ads.IsInterstitialReady());
  ads.ShowInterstitial();
  ASSERT_EQ(ads.openAd(), platform::ads::OpenAd::Interstitial);

  // This click would count without the ad, as the first test shows; the ad must take both its
  // press and its release.
  Click(200, 360 - 140);  // the button under the card
  EXPECT_EQ(clicks, 0);
  in.Handle(KeyEvent(true, SDLK_ESCAPE));  // nor do keys reach the paused game
  h.Step();
  EXPECT_FALSE(h.world().input().GetKey(engine::KeyCode::Escape));
  in.Handle(KeyEvent(false, SDLK_ESCAPE));
  EXPECT_EQ(ads.openAd(), platform::ads::OpenAd::Interstitial) << "a press off the close button keeps the ad";
  // The rectangle counts y from the bottom, so it is flipped into window coordinates before the
  // click.
  engine::Vector2 close = lanterns::AdCloseButtonRect(640, 360).center();
  Click(static_cast<int>(close.x), 360 - static_cast<int>(close.y));
  EXPECT_EQ(ads.openAd(), platform::ads::OpenAd::None);
  EXPECT_EQ(clicks, 0) << "the release of the closing click is the card's too";
  // The same point as the click the ad swallowed, so the ad alone made the difference.
  Click(200, 360 - 140);
  EXPECT_EQ(clicks, 1) << "with the card gone the button works again";
}

TEST(DesktopKeys, KeysTheGameReadsPassThrough) {
  struct Case { SDL_Keycode sdl; engine::KeyCode key; };
  // Print Screen stands for a key without a counterpart: it must read as None, not as some other
  // key.
  for (Case c : {Case{SDLK_ESCAPE, engine::KeyCode::Escape}, Case{SDLK_RETURN, engine::KeyCode::Return},
                 Case{SDLK_e, engine::KeyCode::E}, Case{SDLK_7, engine::KeyCode::Alpha7},
                 Case{SDLK_UP, engine::KeyCode::UpArrow}, Case{SDLK_F12, engine::KeyCode::F12}, Case{SDLK_PRINTSCREEN, engine::KeyCode::None}})
    EXPECT_EQ(lanterns::KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

/// The school level in an offline room, with the window's input feeding client 1.
class DesktopInLevel : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use `me` without
  // checking it.
  void SetUp() override {
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.5f);  // settle on the floor
    in.SetWindowSize(1280, 720, 1280, 720);
    me = game::FindLocalPlayer(r.w());
    ASSERT_NE(me, nullptr);
  }
  // BeforeFrame comes ahead of each step, so keys still held are passed on for every frame, not
  // only the one in which they went down.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      in.BeforeFrame();
      r.h.Step(gametest::kFrame);
    }
  }
  engine::Vector3 At() const { return me->transform()->position(); }

  // Declared before `in`, which is built from this room's world.
  gametest::GameRoom r;
  DesktopInput in{r.w()};
  engine::GameObject* me = nullptr;
};

TEST_F(DesktopInLevel, WHeldForOneSecondMovesTheCharacterAsTheJoystickDoes) {
  engine::Vector3 start = At();
  in.Handle(KeyEvent(true, SDLK_w));
  Frames(60);
  in.Handle(KeyEvent(false, SDLK_w));
  // One more frame lets the release take effect before the distance is read.
  Frames(1);
  float byKey = (At() - start).magnitude();

  // A second room with the same start and settling time, so both walks begin alike and only the
  // means of input differs.
  gametest::GameRoom other;
  other.Solo();
  ASSERT_TRUE(other.InLevelWith(0, 1));
  other.Seconds(0.5f);
  engine::GameObject* twin = game::FindLocalPlayer(other.w());
  engine::Vector3 twinStart = twin->transform()->position();
  gametest::StickDriver stick{other.w()};
  stick.Press();
  // The press gets a frame of its own before the stick is pushed.
  other.h.Step(gametest::kFrame);
  for (int i = 0; i < 60; ++i) {
    // Full forward, repeated each frame for the same 60 frames as the key was held.
    stick.Hold(0, 1);
    other.h.Step(gametest::kFrame);
  }
  stick.Release();
  float byStick = (twin->transform()->position() - twinStart).magnitude();

  // Without this, two characters that never moved would pass the comparison below. That one allows
  // 5 percent: for a stick walk of 4, the key walk may differ by 0.2.
  EXPECT_GT(byKey, 1.f);
  EXPECT_NEAR(byKey, byStick, byStick * 0.05f);
}

TEST_F(DesktopInLevel, SpaceShiftAndCPressTheLevelsButtons) {
  auto* jump = r.w().Find("JumpButton")->GetComponent<engine::Button>();
  in.Handle(KeyEvent(true, SDLK_SPACE));
  Frames(1);
  EXPECT_TRUE(jump->isPressed());
  in.Handle(KeyEvent(false, SDLK_SPACE));
  Frames(1);
  EXPECT_FALSE(jump->isPressed());

  auto* crawl = r.w().Find("CrawlButton")->GetComponent<engine::Toggle>();
  // The toggle's starting state is not assumed; one press and release has to flip it, whichever
  // way it stood.
  bool before = crawl->isOn();
  in.Handle(KeyEvent(true, SDLK_c));
  Frames(1);
  in.Handle(KeyEvent(false, SDLK_c));
  Frames(1);
  EXPECT_NE(crawl->isOn(), before);
}

TEST_F(DesktopInLevel, MovingTheMouseWithTheRightButtonHeldTurnsTheView) {
  float yaw = me->transform()->eulerAngles().y;
  in.Handle(MouseButton(true, 900, 300, SDL_BUTTON_RIGHT));
  for (int i = 0; i < 20; ++i) {
    // Each event carries its own movement of 10 and the held-button mask; twenty make 200 in all,
    // one per frame as a drag would arrive.
    in.Handle(MouseMotion(900 + i * 10, 300, 10, 0, SDL_BUTTON_RMASK));
    Frames(1);
  }
  in.Handle(MouseButton(false, 1100, 300, SDL_BUTTON_RIGHT));
  Frames(2);
  // The remainder folds the difference into -180 to 180, so a turn across zero counts as small:
  // from 359 to 3 is -356, which becomes 4. The sign is dropped, as either direction will do here.
  float turned = std::fabs(std::remainder(me->transform()->eulerAngles().y - yaw, 360.f));
  EXPECT_GT(turned, 2.f);

  // Without the button, the same motion only moves the pointer.
  yaw = me->transform()->eulerAngles().y;
  for (int i = 0; i < 20; ++i) {
    in.Handle(MouseMotion(900 + i * 10, 300, 10, 0));
    Frames(1);
  }
  EXPECT_NEAR(std::remainder(me->transform()->eulerAngles().y - yaw, 360.f), 0, 0.01f);
}

}  // namespace

namespace {

// The mouse looks up and down with a torch in hand, in a small window too, where the panel's
// middle lies close to the controls at its edge.
TEST(DesktopLook, TheMouseStillPitchesTheViewWhileATorchIsHeld) {
  gametest::GameRoom r;
  // The torch goes into the bag before the level is entered, so the bag already holds it when the
  // clicks below open it.
  gametest::PutTorchInBag(r.w());
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  r.Seconds(0.5f);
  DesktopInput in{r.w()};
  const int width = 1024, height = 576;
  in.SetWindowSize(width, height, width, height);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      in.BeforeFrame();
      r.h.Step(gametest::kFrame);
    }
  };
  frames(1);
  // Clicks the middle of a named control, flipping y for the window. The frames after the release
  // let the screen change before the next control is looked up.
  auto click = [&](const char* name) {
    engine::Vector2 c = gametest::Centre(r.w(), name);
    in.Handle(MouseButton(true, static_cast<int>(c.x), height - static_cast<int>(c.y)));
    frames(1);
    in.Handle(MouseButton(false, static_cast<int>(c.x), height - static_cast<int>(c.y)));
    frames(3);
  };
  // The order matters: the bag must be open to choose the slot, the slot chosen to equip it, and
  // the panel closed again before the mouse can turn the view.
  for (const char* name : {"BagButton", "Slot0", "EquipButton", "CloseButton"}) click(name);
  // Makes sure the torch really is in hand; otherwise the look below would prove nothing about
  // holding it.
  ASSERT_NE(r.w().Find("TorchHeld(Clone)"), nullptr);

  engine::Transform* view = game::FindLocalPlayer(r.w())->transform()->Find("ViewCamera");
  float before = view->eulerAngles().x;
  in.Handle(MouseButton(true, 700, 300, SDL_BUTTON_RIGHT));
  for (int i = 0; i < 15; ++i) {
    // Window y grows downward, so -10 is a push upward; fifteen of them make 150.
    in.Handle(MouseMotion(700, 300, 0, -10, SDL_BUTTON_RMASK));  // the mouse pushed away: up
    frames(1);
  }
  in.Handle(MouseButton(false, 700, 300, SDL_BUTTON_RIGHT));
  frames(2);
  // Looking up lowers the x angle, and the remainder keeps that true past zero: from 5 to 340 is
  // 335, which folds to -25. The view must rise by more than 10 degrees.
  EXPECT_LT(std::remainder(view->eulerAngles().x - before, 360.f), -10.f);
}

}  // namespace
