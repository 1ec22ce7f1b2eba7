/*
 * Carries a monster's pose and its "Speed" animator value from the owner to the copies on other
 * clients. The owner writes timestamped snapshots; a copy reads each into poses_, and Update moves
 * the transform from that buffer, while the speed goes to the animator as it arrives.
 */
#include "platform/npc/monster_pose_sync.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace npc {

bool MonsterPoseSync::IsMine() const {
  auto* view = GetComponent<net::NetworkView>();
  // An object without a network view counts as owned here, so Update leaves its transform alone.
  return !view || view->IsMine();
}

void MonsterPoseSync::Awake() { anim_ = GetComponent<engine::Animator>(); }

void MonsterPoseSync::OnSerializeView(net::StreamWriter& stream) {
  // The reader takes time, position, rotation and speed in this same order; change both together.
  stream.Send(static_cast<float>(world().time().unscaledTime));
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
  stream.Send(anim_ ? anim_->GetFloat("Speed") : 0.f);
}

void MonsterPoseSync::OnSerializeView(net::StreamReader& stream) {
  float time = 0.f, speed = 0.f;
  net::PoseBuffer::Pose s{};
  if (!stream.Read(time) || !stream.Read(s.position) || !stream.Read(s.rotation) || !stream.Read(speed)) return;
  const net::PoseBuffer::Added added = poses_.Add(time, s, world().time().unscaledTime, snapDistance);
  if (added == net::PoseBuffer::Added::Rejected) return;
  if (anim_ && std::isfinite(speed)) anim_->SetFloat("Speed", speed);
  // The first pose is applied at once, so the copy does not wait at its old spot until Update has
  // one to show.
  if (added == net::PoseBuffer::Added::First) transform()->SetPositionAndRotation(s.position, s.rotation);
}

void MonsterPoseSync::Update() {
  if (poses_.empty() || IsMine()) return;
  if (auto pose = poses_.Shown(world().time().unscaledTime, interpolationDelay))
    transform()->SetPositionAndRotation(pose->position, pose->rotation);
}

void MonsterPoseSync::Register(engine::TypeBuilder<MonsterPoseSync>& t) {
  t.field<&MonsterPoseSync::interpolationDelay>("interpolationDelay")
      .field<&MonsterPoseSync::snapDistance>("snapDistance");
}

}  // namespace npc
