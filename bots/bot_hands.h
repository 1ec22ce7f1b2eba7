#pragma once
// A bot's fingers: everything a bot does to its client goes through the player's own inputs
// (touches on UI controls where they are drawn, look drags on the right half of the screen,
// the on-screen joystick, taps on objects where they show), queued as gestures.
#include <functional>
#include <string>

#include "engine/math/vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lanterns {
class Gestures;
}

namespace lanterns::bots {

/// Whether a UI control can be pressed now: active, on an enabled canvas, under no hidden or
/// blocking canvas group, and (for a selectable) interactable.
bool Clickable(const engine::GameObject& go);

class BotHands {
 public:
  /// Told of every click before it is made: the screen point and the element meant.
  using ClickListener = std::function<void(engine::Vector2 point, const std::string& intended)>;

  BotHands(engine::World& world, Gestures& gestures) : world_(&world), gestures_(&gestures) {}
  void SetClickListener(ClickListener l) { onClick_ = std::move(l); }

  /// Presses the named UI control at the centre of its rectangle; false when there is no such
  /// control or it cannot be pressed now.
  bool Click(const std::string& name);
  bool Click(engine::GameObject& control);
  /// Keeps the named UI control pressed (true) or lets it go; a control that cannot be pressed
  /// now is let go.
  void Hold(const std::string& name, bool down);
  /// Holds the joystick at (h, v); repeats of nearly the same deflection send nothing.
  void Stick(float h, float v);
  /// Turns the view by about (yaw, pitch) degrees (pitch positive: down) with one drag on the
  /// look panel. The degrees per pixel are learnt from what earlier drags did.
  void Look(float yawDegrees, float pitchDegrees);
  /// A tap at a screen point (where no control is, a tap on the level itself).
  void TapScreen(engine::Vector2 p);
  /// Taps where `target` shows on the main camera's screen; false when it is not in view.
  bool Tap(const engine::GameObject& target);
  /// Whether a gesture is still running (the next one waits for it).
  bool busy() const;

  /// The main camera's heading (degrees about the vertical, 0 facing +z, 90 facing +x) and
  /// pitch (degrees, positive looking down); false without a main camera.
  bool View(float& yaw, float& pitch) const;
  /// After a drag has run, compares the view with what the drag meant and adjusts the gains.
  void Learn();

 private:
  engine::World* world_;
  Gestures* gestures_;
  ClickListener onClick_;
  float stickH_ = 0, stickV_ = 0;
  int stickAge_ = 0;
  bool held_ = false;  // a control kept pressed
  // Degrees of view per pixel of drag; the sign says which way a drag turns.
  float yawGain_ = 0.35f, pitchGain_ = -0.3f;
  bool learning_ = false;
  float dragX_ = 0, dragY_ = 0, startYaw_ = 0, startPitch_ = 0;
};

/// The difference a - b of two headings, in (-180, 180].
float HeadingDelta(float a, float b);

}  // namespace lanterns::bots
