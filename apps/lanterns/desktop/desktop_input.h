#pragma once
// A person's mouse, keyboard and touch screen turned into the world's input events, so the game
// sees what it sees on a phone: the left button is touch 0; W/A/S/D hold the on-screen joystick;
// the right button held (or the mouse captured after a click on the look panel) drags a finger
// over the look panel; Space, Shift and C press the jump, run and crawl buttons the level shows
// (each of these keys is the player's to change in the settings); every other key the game reads
// passes through; typed text goes to the focused input field.
#include <map>
#include <optional>
#include <string>

#include <SDL2/SDL_events.h>

#include "engine/input/input.h"
#include "engine/math/vector.h"
#include "game/frontend/key_bindings.h"

namespace engine {
class World;
class TouchField;
}  // namespace engine

namespace lanterns {

class DesktopInput {
 public:
  /// Finger ids of the virtual fingers (touch-screen fingers count up from kFirstTouchFinger).
  static constexpr int kMouseFinger = 0, kStickFinger = 1001, kLookFinger = 1002, kRunFinger = 1003,
                       kCrawlFinger = 1004, kJumpFinger = 1005, kFirstTouchFinger = 2000;
  /// Pixels the look finger moves per pixel of mouse motion.
  static constexpr float kLookScale = 1.f;

  explicit DesktopInput(engine::World& world) : world_(world) {}

  /// The window's size in its own units and its drawable size in pixels (they differ on dense
  /// screens); event positions are scaled from the first to the second and flipped to y-up.
  void SetWindowSize(int windowW, int windowH, int drawableW, int drawableH);
  /// Feeds one SDL event. Returns true when it asked to capture the mouse (a click on the
  /// look panel) or to let it go (Escape while captured): see wantsCapture().
  bool Handle(const SDL_Event& e);
  /// Queues what held keys do this frame (the joystick's deflection); call before each step.
  void BeforeFrame();
  /// Whether the mouse should be captured for looking.
  bool wantsCapture() const { return capture_; }
  void SetCapture(bool on);

 private:
  engine::Vector2 ToScreen(int x, int y) const;
  engine::Vector2 ToScreenF(float nx, float ny) const;
  /// A key does the action the player gave it (game/frontend/key_bindings.h), else reaches the
  /// game as itself.
  void Key(const SDL_KeyboardEvent& k, bool down);
  void GameKey(engine::KeyCode key, bool down);
  void Button(const std::string& object, int finger, bool down);
  void Look(float dx, float dy);
  /// Where the look finger goes down on the look panel `field`: its centre, or the free point
  /// nearest to it when another control lies there (a press on a button turns nothing).
  engine::Vector2 LookPressPoint(const engine::TouchField& field) const;
  void EndLook();
  bool OnLookPanel(engine::Vector2 p) const;
  void TypeText(const std::string& text);
  void Backspace();

  engine::World& world_;
  float scaleX_ = 1, scaleY_ = 1;
  int drawableH_ = 720, drawableW_ = 1280;
  bool held_[4] = {};  // W, A, S, D
  bool stickDown_ = false;
  engine::Vector2 lastStick_{};
  std::optional<engine::Vector2> lookFinger_;  // where the look finger is while it is down
  bool rightHeld_ = false;
  bool adPress_ = false;  // the left button went down on an ad's card
  bool capture_ = false;
  std::map<SDL_FingerID, int> fingers_;
  /// Keys held now and the action each pressed (nullopt: it went down as itself).
  std::map<engine::KeyCode, std::optional<game::KeyAction>> pressed_;
  int nextFinger_ = kFirstTouchFinger;
};

/// The engine's key for an SDL key; KeyCode::None for keys the game never reads.
engine::KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace lanterns
