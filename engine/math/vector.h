/*
 * Small value types whose arithmetic works component by component and returns new values; the
 * compound assignments change their left side. Equality compares floats exactly, with no
 * tolerance. Since normalized returns exact zero for very short vectors, callers can compare its
 * result with zero() to detect a missing direction.
 */
#pragma once
// Vectors in a left-handed, y-up, z-forward space.
#include <cmath>
#include <ostream>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root; compare it with a squared limit.
  float sqrMagnitude() const { return x * x + y * y; }
  // Lengths up to 1e-5 give zero, as dividing by them would magnify rounding noise. (3, 4) has
  // length 5 and gives (0.6, 0.8).
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float m = v.magnitude();
    // (3, 4) limited to 2 is scaled by 0.4 to (1.2, 1.6). A vector already within the limit comes
    // back unchanged.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 zero() { return {0, 0}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vector3&) const = default;
  // 0 is x and 1 is y; every other index reads z, with no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero for a (near) zero vector.
  Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments flips the sign. Here Cross(up, forward) is right:
  // (0, 1, 0) and (0, 0, 1) give (1, 0, 0).
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  // t may leave [0, 1]: 1.5 lands half the distance beyond b.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  /// Angle between two directions in degrees, [0, 180].
  static float Angle(Vector3 a, Vector3 b);
  // The normal need not have unit length. (2, 3, 0) onto (0, 5, 0) gives a factor of 15 / 25 and
  // so (0, 3, 0); a near-zero normal gives zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // What Project leaves over: (2, 0, 0) in the example above. A near-zero normal returns v
  // unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  /// Spherical interpolation of two positions treated as vectors: rotates direction and
  /// interpolates length.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);

  // These are functions because a class cannot define a constexpr static data member of its own,
  // still incomplete, type.
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
};

// Lets the scalar stand on the left, as in 2.f * v.
inline Vector3 operator*(float s, Vector3 v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

}  // namespace engine
