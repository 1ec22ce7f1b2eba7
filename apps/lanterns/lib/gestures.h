#pragma once
// A client's scripted fingers and keys: gestures become input events queued frame by frame,
// so a script drives the game exactly as a player's touches would.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/vector.h"

namespace engine { class World; }

namespace lanterns {

class Gestures {
 public:
  explicit Gestures(engine::World& world) : world_(world) {}

  /// A touch at `p` that begins next frame and ends the frame after.
  void Touch(engine::Vector2 p);
  /// A finger that goes down at `from` next frame, moves evenly to `to` over `frames` frames and
  /// lifts the frame after.
  void Drag(engine::Vector2 from, engine::Vector2 to, int frames);
  /// Holds the scene's on-screen joystick at deflection (h, v); (0, 0) lets go. An error text
  /// when the scene has no joystick.
  std::string Joystick(float h, float v);
  /// Holds a finger down at `p` from the next frame on (a button kept pressed, as the run
  /// button is); false lifts it.
  void Hold(engine::Vector2 p, bool down);
  /// A key going down, up, or both ("press": down next frame, up the frame after).
  void Key(engine::KeyCode key, const std::string& how);

  /// The screen point where the named object projects on the main camera (of several objects
  /// by that name, the nearest one on screen); an error text when there is no such object, no
  /// main camera, or none of them is on screen.
  std::string TapPoint(const std::string& object, engine::Vector2& out) const;
  /// The centre of the named UI element's screen rectangle; an error text when the object is
  /// missing or not a UI element.
  std::string ClickPoint(const std::string& object, engine::Vector2& out) const;

  /// Queues the events due this frame; the session calls it before every step.
  void BeforeFrame();
  /// Whether a finger of a gesture is still down or an event still waits.
  bool busy() const { return !schedule_.empty(); }

 private:
  /// The list of events for `frame` frames from now (0: the next frame).
  std::vector<engine::InputEvent>& At(std::size_t frame);

  engine::World& world_;
  std::deque<std::vector<engine::InputEvent>> schedule_;
  int nextFinger_ = 1;
  /// The joystick's finger; kept apart from the others so it outlives any gesture.
  static constexpr int kStickFinger = 1000;
  bool stickHeld_ = false;
  /// The finger that keeps a button held.
  static constexpr int kHoldFinger = 1001;
  bool holding_ = false;
};

}  // namespace lanterns
