#pragma once
// A moving object's pose stream: the owner sends its position and rotation, the others keep
// the last pose received (nothing applies it yet).
// Scenes and templates know it as "platformsnet".
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/room_callbacks.h"

namespace engine {
class Animator;
}
namespace net {
class NetworkView;
}

namespace game {

class MovingObjectPoseSync : public engine::Component, public net::StreamCallback {
 public:
  engine::Vector3 realPosition;
  engine::Quaternion realRotation = engine::Quaternion::identity();
  engine::Handle<engine::Animator> anim;
  engine::Handle<net::NetworkView> PV;

  void Awake() override;
  void Start() override;
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<MovingObjectPoseSync>& t);
};
/// The design's name for it, which scenes and templates also use.
using platformsnet = MovingObjectPoseSync;

}  // namespace game
