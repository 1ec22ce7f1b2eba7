#pragma once
// A school-sized level for benchmarks: a 60 x 30 m floor of 8 rooms (15 x 15 m) with 2 m
// doorways, made of 500 static boxes (floor tiles, walls, furniture), all navigation geometry.
#include <cstdint>

#include "tests/physics/physics_fixture.h"

namespace lanterns::test {

/// Deterministic numbers in [0, 1) for placing things.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : s_(seed) {}
  float Next() {
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>(s_ >> 8) / 16777216.f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }

 private:
  std::uint32_t s_;
};

inline int BuildSchoolLevel(engine::World& w) {
  int n = 0;
  auto add = [&](engine::Vector3 p, engine::Vector3 s) {
    AddBox(w, "Box" + std::to_string(n++), p, s)->navWalkable = true;
  };
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 10; ++j) add({-28.5f + 3.f * i, -0.1f, -13.5f + 3.f * j}, {3, 0.2f, 3});
  // Walls between the rooms along x (at x = -15, 0, 15), a doorway at the middle of each room.
  for (float x : {-15.f, 0.f, 15.f}) {
    add({x, 1.5f, -12.25f}, {0.3f, 3, 5.5f});  // z = -15 .. -9.5
    add({x, 1.5f, -3.75f}, {0.3f, 3, 7.5f});   // z = -7.5 .. 0
    add({x, 1.5f, 4.75f}, {0.3f, 3, 9.5f});    // z = 0 .. 9.5
    add({x, 1.5f, 13.25f}, {0.3f, 3, 3.5f});   // z = 11.5 .. 15
  }
  // The wall between the two rows of rooms, with a doorway in each room.
  for (int c = 0; c < 4; ++c) {
    float x0 = -30.f + 15.f * c;
    add({x0 + 3.25f, 1.5f, 0}, {6.5f, 3, 0.3f});
    add({x0 + 11.75f, 1.5f, 0}, {6.5f, 3, 0.3f});
  }
  for (float z : {-15.f, 15.f}) add({0, 1.5f, z}, {60, 3, 0.3f});
  for (float x : {-30.f, 30.f}) add({x, 1.5f, 0}, {0.3f, 3, 30});
  // Furniture: desks in rows inside each room, clear of the walls and doorways.
  Lcg rng(7);
  while (n < 500) {
    int room = n % 8;
    float x0 = -30.f + 15.f * static_cast<float>(room % 4), z0 = room < 4 ? -15.f : 0.f;
    add({x0 + rng.Range(3, 12), 0.4f, z0 + rng.Range(3.5f, 11.5f)}, {1.2f, 0.8f, 0.6f});
  }
  return n;
}

}  // namespace lanterns::test
