/*
 * Sends the transform's pose on the writing side and stores the received one in realPosition and
 * realRotation on the reading side. Both sides must keep the same order, position and then
 * rotation.
 */
#include "game/player/moving_object_pose_sync.h"

#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

void MovingObjectPoseSync::Awake() { PV = GetComponent<net::NetworkView>(); }
void MovingObjectPoseSync::Start() { anim = GetComponent<engine::Animator>(); }

void MovingObjectPoseSync::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
}

void MovingObjectPoseSync::OnSerializeView(net::StreamReader& stream) {
  engine::Vector3 p;
  engine::Quaternion q = engine::Quaternion::identity();
  // Read into locals first: if the rotation cannot be read, the previous pose stays whole instead
  // of pairing a new position with an old rotation.
  if (!stream.Read(p) || !stream.Read(q)) return;
  realPosition = p;
  realRotation = q;
}

void MovingObjectPoseSync::Register(engine::TypeBuilder<MovingObjectPoseSync>& t) {
  t.field<&MovingObjectPoseSync::realPosition>("realPosition", engine::kDump)
      .field<&MovingObjectPoseSync::realRotation>("realRotation", engine::kDump)
      .field<&MovingObjectPoseSync::anim>("anim", engine::kDump)
      .field<&MovingObjectPoseSync::PV>("PV", engine::kDump);
}

}  // namespace game
