/*
 * Generates the vertex positions of the box, sphere and cylinder on the CPU. UnitMesh picks a
 * builder, and the builders append triangles through Tri and Quad, nine floats for each triangle.
 * There are no indices or normals, so shared corners are repeated.
 */
#include "engine/render/gl/gl_meshes.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine::gl {

namespace {

void Tri(std::vector<float>& v, Vector3 a, Vector3 b, Vector3 c) {
  for (Vector3 p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z});
}

// The corners must follow the perimeter, since the split runs along a-c; a crossed order would
// fold the face over itself.
void Quad(std::vector<float>& v, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  Tri(v, a, b, c);
  Tri(v, a, c, d);
}

std::vector<float> Box() {
  std::vector<float> v;
  // Bits 0, 1 and 2 of i choose the positive side in x, y and z, so 0, 1, 3, 2 walks round the z-
  // face.
  auto p = [](int i) {
    return Vector3{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
  };
  Quad(v, p(0), p(1), p(3), p(2));  // z-
  Quad(v, p(4), p(6), p(7), p(5));  // z+
  Quad(v, p(0), p(2), p(6), p(4));  // x-
  Quad(v, p(1), p(5), p(7), p(3));  // x+
  Quad(v, p(0), p(4), p(5), p(1));  // y-
  Quad(v, p(2), p(3), p(7), p(6));  // y+
  return v;
}

// Ring 0 is the top pole and ring == rings the bottom one; seg == segs closes the circle at seg 0.
Vector3 OnSphere(int ring, int rings, int seg, int segs) {
  float theta = Mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
  float phi = 2 * Mathf::PI * static_cast<float>(seg) / static_cast<float>(segs);
  return {0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta), 0.5f * std::sin(theta) * std::sin(phi)};
}

std::vector<float> Sphere() {
  // In the first and last rings one triangle of each quad shrinks to nothing at the pole.
  constexpr int kRings = 8, kSegs = 14;
  std::vector<float> v;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegs; ++s)
      Quad(v, OnSphere(r, kRings, s, kSegs), OnSphere(r + 1, kRings, s, kSegs), OnSphere(r + 1, kRings, s + 1, kSegs),
           OnSphere(r, kRings, s + 1, kSegs));
  return v;
}

std::vector<float> Cylinder() {
  constexpr int kSegs = 14;
  std::vector<float> v;
  auto at = [](int s, float y) {
    float phi = 2 * Mathf::PI * static_cast<float>(s) / kSegs;
    return Vector3{0.5f * std::cos(phi), y, 0.5f * std::sin(phi)};
  };
  // Each segment adds a side quad and two cap triangles: 12 vertices, 168 in all.
  for (int s = 0; s < kSegs; ++s) {
    Quad(v, at(s, -0.5f), at(s, 0.5f), at(s + 1, 0.5f), at(s + 1, -0.5f));
    Tri(v, {0, 0.5f, 0}, at(s + 1, 0.5f), at(s, 0.5f));
    Tri(v, {0, -0.5f, 0}, at(s, -0.5f), at(s + 1, -0.5f));
  }
  return v;
}

}  // namespace

std::vector<float> UnitMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Cylinder: return Cylinder();
  }
  return {};
}

}  // namespace engine::gl
