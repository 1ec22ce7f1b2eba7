#pragma once
// A two-room level: a 20 x 10 m floor split by a wall at x = 0 with a 2 m doorway at z = 2..4.
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "tests/physics/physics_fixture.h"

namespace lanterns::test {

inline void AddWalkable(engine::World& w, const char* name, engine::Vector3 pos, engine::Vector3 size) {
  AddBox(w, name, pos, size)->navWalkable = true;
}

inline void BuildTwoRooms(engine::World& w) {
  AddWalkable(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 10});
  AddWalkable(w, "WallSouth", {0, 1.5f, -1.5f}, {0.4f, 3, 7});  // z = -5 .. 2
  AddWalkable(w, "WallNorth", {0, 1.5f, 4.5f}, {0.4f, 3, 1});   // z = 4 .. 5
}

inline engine::NavMeshAgent* AddAgent(engine::World& w, engine::Vector3 pos, const char* name = "Agent") {
  auto* go = w.CreateObject(name);
  go->transform()->set_position(pos);
  return go->AddComponent<engine::NavMeshAgent>();
}

}  // namespace lanterns::test
