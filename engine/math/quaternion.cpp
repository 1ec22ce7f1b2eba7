#include "engine/math/quaternion.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/math/mathf.h"

namespace engine {
namespace {
glm::quat ToGlm(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  glm::quat qx = glm::angleAxis(ex * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(ey * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(ez * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
  return FromGlm(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  return FromGlm(glm::angleAxis(degrees * Mathf::Deg2Rad, ToGlm(n)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r == Vector3::zero()) {
    // forward is parallel to up: pick any perpendicular right.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
  }
  Vector3 u = Vector3::Cross(f, r);
  glm::mat3 m(ToGlm(r), ToGlm(u), ToGlm(f));  // columns: right, up, forward
  return FromGlm(glm::normalize(glm::quat_cast(m)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  return FromGlm(glm::rotation(ToGlm(a), ToGlm(b)));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float s = Dot(a, b) < 0 ? -1.f : 1.f;
  Quaternion q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
               a.w + (s * b.w - a.w) * t};
  return q.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  return d >= 1.f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
}

Vector3 Quaternion::operator*(Vector3 v) const { return FromGlm(ToGlm(*this) * ToGlm(v)); }

Vector3 Quaternion::eulerAngles() const {
  // For R = Ry * Rx * Rz: R[1][2] = -sin(x); R[0][2] = cos x sin y; R[2][2] = cos x cos y;
  // R[1][0] = cos x sin z; R[1][1] = cos x cos z (row, column).
  glm::mat3 m = glm::mat3_cast(ToGlm(normalized()));
  auto R = [&](int row, int col) { return m[col][row]; };
  float sx = -R(1, 2);
  // Pitch from atan2 stays exact near straight up or down, where asin loses a quarter degree.
  float cx = std::sqrt(R(0, 2) * R(0, 2) + R(2, 2) * R(2, 2));
  float ex = std::atan2(sx, cx), ey, ez;
  if (cx > 3e-4f) {
    ey = std::atan2(R(0, 2), R(2, 2));
    ez = std::atan2(R(1, 0), R(1, 1));
  } else {
    // Looking straight up or down, yaw and roll turn about one axis: put it all in yaw.
    ez = 0;
    ey = std::atan2(-R(2, 0), R(0, 0));
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

}  // namespace engine
