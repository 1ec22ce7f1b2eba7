/*
 * Smooths streamed motion: Add stores poses in rising owner time, and Shown picks the moment a
 * delay behind the newest. It drops snapshots already passed and blends the two around that
 * moment. Owner and local clocks are not compared; local time just measures how long ago the last
 * pose came.
 */
#include "net/pose_buffer.h"

#include <algorithm>
#include <cmath>

namespace net {

using engine::Quaternion;
using engine::Vector3;

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

PoseBuffer::Added PoseBuffer::Add(double time, const Pose& pose, double arrival, float snapDistance) {
  if (!std::isfinite(time) || !Finite(pose.position) || !Finite(pose.rotation)) return Added::Rejected;
  // An equal time also starts afresh, which keeps stored times strictly rising, as the division in
  // Shown needs.
  if (!snaps_.empty() && (time <= snaps_.back().time ||
                          Vector3::Distance(pose.position, snaps_.back().pose.position) > snapDistance))
    snaps_.clear();
  const bool first = snaps_.empty();
  snaps_.push_back({time, pose});
  while (snaps_.size() > kMaxSnapshots) snaps_.pop_front();
  lastArrival_ = arrival;
  return first ? Added::First : Added::Appended;
}

std::optional<PoseBuffer::Pose> PoseBuffer::Shown(double now, float delay) {
  if (snaps_.empty()) return std::nullopt;
  const double latest = snaps_.back().time;
  // Latest 10.0, received 0.05 s ago, delay 0.1: shown is 9.95. After 0.3 s without news it holds
  // at 10.0.
  const double shown = std::min(latest, latest + (now - lastArrival_) - delay);
  while (snaps_.size() >= 2 && snaps_[1].time <= shown) snaps_.pop_front();
  const Snapshot& a = snaps_.front();
  if (snaps_.size() == 1 || shown <= a.time) return a.pose;
  const Snapshot& b = snaps_[1];
  const float f = static_cast<float>((shown - a.time) / (b.time - a.time));
  return Pose{Vector3::LerpUnclamped(a.pose.position, b.pose.position, f),
              Quaternion::Slerp(a.pose.rotation, b.pose.rotation, f)};
}

}  // namespace net
