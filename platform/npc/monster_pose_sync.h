#pragma once
// The monster's pose for clients that do not own it: the owner streams its clock, position,
// rotation and the animator values its brain sets; copies show the pose of
// `interpolationDelay` seconds ago, interpolated between the two snapshots around it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/pose_buffer.h"
#include "net/room_callbacks.h"

namespace engine {
class Animator;
}

namespace npc {

class MonsterPoseSync : public engine::Component, public net::StreamCallback {
 public:
  /// Seconds a copy is shown behind its owner.
  float interpolationDelay = 0.15f;
  /// A jump longer than this between two snapshots is shown at once, not slid.
  float snapDistance = 5.f;

  void Awake() override;
  void Update() override;
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;

  static void Register(engine::TypeBuilder<MonsterPoseSync>& t);

 private:
  bool IsMine() const;

  engine::Handle<engine::Animator> anim_;
  net::PoseBuffer poses_;
};

}  // namespace npc
