#pragma once
// Smooths the "Mouse X" axis into the animator's "MouseX" turning value (on the copy this
// client owns only); a second after start it levels the camera pivot and hangs the target under it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class TurnController : public engine::Component {
 public:
  engine::Handle<engine::Transform> Target;
  engine::Handle<engine::Transform> CameraM;
  /// The animator on its own object.
  engine::Handle<engine::Animator> _animator;
  /// The smoothed turn value.
  float slowMouseX = 0.f;

  void Start() override;
  void Update() override;
  /// Zeroes CameraM's rotation and makes Target its child.
  void SetPosition();

  static void Register(engine::TypeBuilder<TurnController>& t);
};

}  // namespace game
