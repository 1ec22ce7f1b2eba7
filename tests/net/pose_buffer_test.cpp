// The pose buffer characters and monsters follow their owners through: what a copy shows
// between snapshots, what starts it afresh, and the poses it refuses.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "net/pose_buffer.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using net::PoseBuffer;

PoseBuffer::Pose At(float x) { return {Vector3{x, 0, 0}, Quaternion{}}; }

TEST(PoseBuffer, ShowsThePoseBetweenTheTwoSnapshotsAroundTheDelayedMoment) {
  PoseBuffer b;
  EXPECT_FALSE(b.Shown(0.0, 0.1f)) << "nothing to show yet";
  EXPECT_EQ(b.Add(1.0, At(0), 1.0, 5.f), PoseBuffer::Added::First);
  EXPECT_EQ(b.Add(1.1, At(1), 1.1, 5.f), PoseBuffer::Added::Appended);
  // 0.05 s after the last arrival with a 0.1 s delay: the owner's moment 1.05, half-way.
  EXPECT_NEAR(b.Shown(1.15, 0.1f)->position.x, 0.5f, 1e-4f);
  // Long after: the last pose, never a guess beyond it; the passed snapshot is dropped.
  EXPECT_NEAR(b.Shown(9.0, 0.1f)->position.x, 1.f, 1e-6f);
  EXPECT_EQ(b.size(), 1u);
}

TEST(PoseBuffer, AClockThatWentBackOrATeleportStartsAfresh) {
  PoseBuffer b;
  b.Add(2.0, At(0), 2.0, 5.f);
  b.Add(2.1, At(1), 2.1, 5.f);
  EXPECT_EQ(b.Add(1.0, At(1), 2.2, 5.f), PoseBuffer::Added::First) << "a rejoin's clock";
  EXPECT_EQ(b.Add(1.1, At(7), 2.3, 5.f), PoseBuffer::Added::First) << "a move of 6 m past a 5 m snap";
  EXPECT_EQ(b.size(), 1u);
}

TEST(PoseBuffer, RefusesNonFinitePosesAndKeepsABoundedNumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  PoseBuffer b;
  b.Add(1.0, At(0), 1.0, 5.f);
  EXPECT_EQ(b.Add(1.1, At(nan), 1.1, 5.f), PoseBuffer::Added::Rejected);
  EXPECT_EQ(b.Add(1.1, {Vector3{0, 0, 0}, Quaternion{0, 0, inf, 1}}, 1.1, 5.f), PoseBuffer::Added::Rejected);
  EXPECT_EQ(b.Add(std::nan(""), At(0), 1.1, 5.f), PoseBuffer::Added::Rejected);
  EXPECT_EQ(b.size(), 1u);
  for (int k = 1; k <= 100; ++k) b.Add(1.0 + k * 0.01, At(0), 1.0, 5.f);
  EXPECT_EQ(b.size(), PoseBuffer::kMaxSnapshots);
}

}  // namespace
