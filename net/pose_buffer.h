#pragma once
// The poses an owner streams for a remote copy to show a little late: snapshots stamped with the
// owner's clock, and the pose between the two around "now minus the delay". Characters and
// monsters follow their owners through it.
#include <cstddef>
#include <deque>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace net {

class PoseBuffer {
 public:
  struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  /// Snapshots kept: a couple of seconds at the default send rate; older ones are never shown.
  static constexpr std::size_t kMaxSnapshots = 32;

  enum class Added {
    Rejected,  // a non-finite time, position or rotation: nothing kept
    First,     // the buffer was empty (or started afresh): show this pose at once
    Appended,
  };
  /// Adds the owner's pose at its clock `time`, arriving at local time `arrival`. An owner clock
  /// that went back (a rejoin) or a move longer than `snapDistance` (a teleport, a revival)
  /// starts the buffer afresh.
  Added Add(double time, const Pose& pose, double arrival, float snapDistance);
  /// What to show at local time `now`, `delay` seconds behind the owner (never ahead of the
  /// last pose received); nothing while the buffer is empty. Drops snapshots already passed.
  std::optional<Pose> Shown(double now, float delay);

  std::size_t size() const { return snaps_.size(); }
  bool empty() const { return snaps_.empty(); }

 private:
  struct Snapshot {
    double time;
    Pose pose;
  };
  std::deque<Snapshot> snaps_;
  double lastArrival_ = 0.0;
};

}  // namespace net
