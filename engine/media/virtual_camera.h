#pragma once
// A virtual camera: follows a target and aims with a point-of-view stage of two axes, then
// drives a real camera's object (its yaw and pitch and position) every LateUpdate.
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"

namespace engine {

/// One axis of the aim stage, in degrees.
struct AimAxis {
  /// Degrees per second at an input value of 1.
  float maxSpeed = 300.f;
  /// The engine input axis read into `inputValue` every frame ("" for none: the game writes it).
  std::string inputAxisName;
  float inputValue = 0.f;
  /// The angle now.
  float value = 0.f;
  float minValue = -180.f, maxValue = 180.f;
  /// Leaving one end comes back at the other (yaw); otherwise the value is clamped (pitch).
  bool wrap = true;
  /// Turns against the input (a finger moving up looks up).
  bool invert = false;

  /// Advances the value by the input over `dt` seconds.
  void Update(float dt);
};

/// The point-of-view aim stage: horizontal turns yaw, vertical turns pitch.
struct PovAim {
  AimAxis horizontal;
  AimAxis vertical{300.f, "", 0.f, 0.f, -70.f, 70.f, false, true};
};

class VirtualCamera : public Component {
 public:
  /// Followed by position (null: stays where it is).
  Handle<Transform> Follow;
  /// The object this camera drives; when unset, the first main camera's (tagged "MainCamera")
  /// it finds, which it keeps driving while that camera lives (another camera shown as the
  /// view, such as a hiding spot's, is not moved).
  Handle<Transform> camera;
  /// The highest-priority live virtual camera drives a given camera.
  int priority = 10;
  /// Whether the aim stage turns it (otherwise its own rotation is used).
  bool useAim = true;
  PovAim aim;

  /// The camera object this one drives now, or null.
  Transform* Output() const;
  /// Whether it is the one driving its camera this frame.
  bool IsLive() const;

  void LateUpdate() override;
  static void Register(TypeBuilder<VirtualCamera>& t);

 private:
  Handle<Transform> found_;  // the main camera found while `camera` is unset
};

}  // namespace engine
