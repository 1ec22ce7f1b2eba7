#pragma once
// Adds the camera target to the target group tagged "GroupCameraTarget" at start.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class TargetGroup;
class Transform;
}  // namespace engine

namespace game {

class FindTargetCamera : public engine::Component {
 public:
  engine::Handle<engine::Transform> CameraTarget;
  engine::Handle<engine::TargetGroup> targetGroup;

  void Start() override;

  static void Register(engine::TypeBuilder<FindTargetCamera>& t);
};

}  // namespace game
