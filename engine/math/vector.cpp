/*
 * Implements the Vector3 operations that need clamping, angles or rotations, with special handling
 * for vectors too short to have a usable direction.
 */
#include "engine/math/vector.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace engine {

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float m = d.magnitude();
  // The zero test still matters when maxDelta is negative, as it prevents a division by zero.
  if (m <= maxDelta || m == 0.f) return target;
  return current + d / m * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float m = v.magnitude();
  return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}

float Vector3::Angle(Vector3 a, Vector3 b) {
  float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the ratio slightly past 1, where acos would return NaN.
  return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
  float sq = n.sqrMagnitude();
  return sq < 1e-15f ? zero() : n * (Dot(v, n) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float la = a.magnitude(), lb = b.magnitude();
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float angle = Angle(na, nb);
  Vector3 dir;
  if (angle < 1e-3f) {
    dir = LerpUnclamped(na, nb, t).normalized();
  } else {
    Vector3 axis = Cross(na, nb);
    if (axis.sqrMagnitude() < 1e-12f) {  // opposite: turn about any perpendicular
      // A helper axis nearly parallel to na would give a vanishing cross product, hence the choice
      // by na.y.
      axis = Cross(na, std::fabs(na.y) < 0.9f ? up() : right());
    }
    dir = Quaternion::AngleAxis(angle * t, axis) * na;
  }
  // From (2, 0, 0) to (0, 4, 0) at t 0.5 the direction turns 45 degrees and the length is 3.
  return dir * Mathf::LerpUnclamped(la, lb, t);
}

}  // namespace engine
