#pragma once
// View helpers that follow the camera: labels that face it and lights that trail it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Camera;
class Light;
class Transform;
}  // namespace engine

namespace game {

/// Moves `follower` the share `t` of the way to `target`: positions by spherical interpolation
/// of the two as vectors from the origin, rotations likewise. t = 1 lands on the target
/// exactly, t = 0 stays put.
void TrailTowards(engine::Transform& follower, const engine::Transform& target, float t);

/// Keeps its object's front facing a camera (any camera, looked for each frame until found).
class billboard : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;
  void Update() override;
  static void Register(engine::TypeBuilder<billboard>& t);
};

/// The character's spot light ("Spot(player2)") trailing `camT`.
/// (Scenes know it as "lighttransform".)
class SpotLightTrail : public engine::Component {
 public:
  engine::Handle<engine::Light> lightC;
  engine::Handle<engine::Transform> lightT, camT;
  /// The share of the remaining way covered each frame.
  float t = 0.f;
  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<SpotLightTrail>& t);
};
/// The design's name for it, which scenes and templates also use.
using lighttransform = SpotLightTrail;

/// A carried light that trails `camT` on every client: the owner sends `Light` each frame.
/// (Scenes know it as "lighttransform1".)
class CarriedLightTrail : public engine::Component {
 public:
  /// Intensity the light gets on every call.
  static constexpr float kIntensity = 3.f;
  engine::Handle<engine::GameObject> lightC;
  engine::Handle<engine::Transform> lightT, camT;
  float t = 0.f;
  engine::Handle<engine::GameObject> flashlight;
  void Update() override;
  /// The remote call: full light, one trailing step, the flashlight shown.
  void Light();
  static void Register(engine::TypeBuilder<CarriedLightTrail>& t);
};
/// The design's name for it, which scenes and templates also use.
using lighttransform1 = CarriedLightTrail;

/// `lightT` trailing `camT` every frame.
class cameratarget : public engine::Component {
 public:
  engine::Handle<engine::GameObject> lightC;
  engine::Handle<engine::Transform> lightT, camT;
  float t = 0.f;
  void Update() override;
  static void Register(engine::TypeBuilder<cameratarget>& t);
};

}  // namespace game
