/*
 * Streams the monster's pose from its owner and replays it slightly late on the other clients. The
 * reader queues snapshots stamped with the owner's clock; Update() drops those already passed and
 * blends the two around the shown time. Times in the queue strictly rise, which keeps the blend's
 * divisor above zero.
 */
#include "platform/npc/monster_pose_sync.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace npc {

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr std::size_t kMaxSnapshots = 32;
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool MonsterPoseSync::IsMine() const {
  auto* view = GetComponent<net::NetworkView>();
  return !view || view->IsMine();
}

void MonsterPoseSync::Awake() { anim_ = GetComponent<engine::Animator>(); }

// The reader takes these four values in the same order and types, so change both together.
void MonsterPoseSync::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(static_cast<float>(world().time().unscaledTime));
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
  stream.Send(anim_ ? anim_->GetFloat("Speed") : 0.f);
}

void MonsterPoseSync::OnSerializeView(net::StreamReader& stream) {
  float time = 0.f, speed = 0.f;
  Snapshot s{};
  if (!stream.Read(time) || !stream.Read(s.position) || !stream.Read(s.rotation) || !stream.Read(speed)) return;
  if (!Finite(s.position) || !std::isfinite(time)) return;
  if (anim_ && std::isfinite(speed)) anim_->SetFloat("Speed", speed);
  s.time = time;
  // A clock that did not advance, or a jump beyond snapDistance, empties the queue so that no
  // blend runs across the gap.
  if (!snaps_.empty() && (s.time <= snaps_.back().time ||
                          Vector3::Distance(s.position, snaps_.back().position) > snapDistance))
    snaps_.clear();
  const bool first = snaps_.empty();
  snaps_.push_back(s);
  while (snaps_.size() > kMaxSnapshots) snaps_.pop_front();
  lastArrival_ = world().time().unscaledTime;
  if (first) transform()->SetPositionAndRotation(s.position, s.rotation);
}

void MonsterPoseSync::Update() {
  if (snaps_.empty() || IsMine()) return;
  const double now = world().time().unscaledTime;
  const double latest = snaps_.back().time;
  // Only elapsed local time is added to the owner's time, so the two clocks need not agree. With
  // latest 10.0, arrived 0.05 s ago, and a delay of 0.15, shown is 9.9; the min holds the last
  // pose when the stream stalls.
  double shown = std::min(latest, latest + (now - lastArrival_) - interpolationDelay);
  while (snaps_.size() >= 2 && snaps_[1].time <= shown) snaps_.pop_front();
  const Snapshot& a = snaps_.front();
  if (snaps_.size() == 1 || shown <= a.time) {
    transform()->SetPositionAndRotation(a.position, a.rotation);
    return;
  }
  const Snapshot& b = snaps_[1];
  // With a at 9.8, b at 10.0 and 9.9 shown, f is 0.5.
  const float f = static_cast<float>((shown - a.time) / (b.time - a.time));
  transform()->SetPositionAndRotation(Vector3::LerpUnclamped(a.position, b.position, f),
                                      Quaternion::Slerp(a.rotation, b.rotation, f));
}

void MonsterPoseSync::Register(engine::TypeBuilder<MonsterPoseSync>& t) {
  t.field<&MonsterPoseSync::interpolationDelay>("interpolationDelay")
      .field<&MonsterPoseSync::snapDistance>("snapDistance");
}

}  // namespace npc
