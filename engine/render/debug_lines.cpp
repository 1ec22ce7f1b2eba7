/*
 * Turns the colliders found in a world into coloured line segments for a wireframe overlay.
 * BuildColliderLines picks a colour for each collider and passes its world-space shape to Outline,
 * which breaks it into box edges, or into rings made by Circle. Everything is appended to one
 * output vector, and nothing is kept between calls.
 */
#include <cmath>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/scene_frame.h"

namespace engine {

namespace {

constexpr Color kStatic{0.2f, 0.9f, 0.3f, 1}, kBody{0.3f, 0.7f, 1.f, 1}, kTrigger{1.f, 0.8f, 0.2f, 1};

// The ring lies in the plane of a and b, which must be perpendicular unit vectors or it comes out
// as an ellipse.
void Circle(Vector3 c, Vector3 a, Vector3 b, float r, Color col, std::vector<DebugLine>& out) {
  constexpr int kSegments = 16;
  for (int i = 0; i < kSegments; ++i) {
    float t0 = static_cast<float>(i) / kSegments * 2 * Mathf::PI, t1 = static_cast<float>(i + 1) / kSegments * 2 * Mathf::PI;
    out.push_back({c + (a * std::cos(t0) + b * std::sin(t0)) * r, c + (a * std::cos(t1) + b * std::sin(t1)) * r, col});
  }
}

void Outline(const WorldShape& s, Color col, std::vector<DebugLine>& out) {
  Vector3 x = s.rotation * Vector3{1, 0, 0}, y = s.rotation * Vector3{0, 1, 0}, z = s.rotation * Vector3{0, 0, 1};
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      Vector3 e = s.halfExtents;
      auto corner = [&](int i) {
        return s.position + x * (i & 1 ? e.x : -e.x) + y * (i & 2 ? e.y : -e.y) + z * (i & 4 ? e.z : -e.z);
      };
      // Bits 0, 1 and 2 of a corner index pick the sign along x, y and z. Setting one clear bit
      // walks one edge, so each of the 12 edges appears once: corner 0 gives 0-1, 0-2 and 0-4, and
      // corner 7 gives none.
      for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
          if (!(i & bit)) out.push_back({corner(i), corner(i | bit), col});
      break;
    }
    case ColliderShapeKind::Sphere:
      Circle(s.position, x, y, s.radius, col, out);
      Circle(s.position, y, z, s.radius, col, out);
      Circle(s.position, z, x, s.radius, col, out);
      break;
    case ColliderShapeKind::Capsule: {
      // Direction 0 means x, 2 means z, and other values fall to y. The sides a and b are the two
      // axes left over, so 2 gives x and y.
      Vector3 axis = s.direction == 0 ? x : s.direction == 2 ? z : y;
      Vector3 a = s.direction == 0 ? y : x, b = s.direction == 2 ? y : z;
      Vector3 top = s.position + axis * s.halfHeight, bottom = s.position - axis * s.halfHeight;
      Circle(top, a, b, s.radius, col, out);
      Circle(bottom, a, b, s.radius, col, out);
      Circle(top, a, axis, s.radius, col, out);
      Circle(bottom, a, axis, s.radius, col, out);
      for (Vector3 side : {a, a * -1.f, b, b * -1.f})
        out.push_back({top + side * s.radius, bottom + side * s.radius, col});
      break;
    }
  }
}

}  // namespace

std::vector<DebugLine> BuildColliderLines(World& world) {
  std::vector<DebugLine> out;
  // The trigger test comes first, so a trigger attached to a rigidbody still gets the trigger
  // colour.
  for (Collider* c : world.FindObjectsOfType<Collider>())
    Outline(c->worldShape(), c->isTrigger ? kTrigger : c->attachedRigidbody() ? kBody : kStatic, out);
  return out;
}

}  // namespace engine
