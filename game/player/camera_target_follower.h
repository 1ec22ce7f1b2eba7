#pragma once
// Makes its virtual camera follow the object tagged "CameraTarget", looked up every frame.
// Scenes and templates know it as "findcvc".
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

/// The tag of the local character's camera target point.
inline constexpr const char* kCameraTargetTag = "CameraTarget";

class CameraTargetFollower : public engine::Component {
 public:
  engine::Handle<engine::Transform> CameraTarget;
  /// The virtual camera on its own object.
  engine::Handle<engine::VirtualCamera> vcam;

  void Start() override;
  void Update() override;

  static void Register(engine::TypeBuilder<CameraTargetFollower>& t);
};
/// The design's name for it, which scenes and templates also use.
using findcvc = CameraTargetFollower;

}  // namespace game
