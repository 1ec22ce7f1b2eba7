#pragma once
// The ghost's animation stream: the owner sends its pose and five animator values; the others
// keep the pose (MonsterPoseSync moves the copy) and set the animator from the values.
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

class weepersyncanimation : public engine::Component, public net::StreamCallback {
 public:
  /// The last pose received.
  engine::Vector3 realPosition;
  engine::Quaternion realRotation = engine::Quaternion::identity();
  engine::Handle<engine::Animator> anim;
  engine::Handle<net::NetworkView> PV;

  void Awake() override;
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<weepersyncanimation>& t);
};

}  // namespace game
