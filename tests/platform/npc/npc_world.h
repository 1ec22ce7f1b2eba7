#pragma once
// A small walled floor for the NPC package's tests: a monster with its brain and a player
// with health, in one world with no room (so this client owns both).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/game_types.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/monster_brain.h"
#include "platform/npc/player_health.h"
#include "tests/support/harness.h"

namespace npctest {

struct NpcWorld {
  NpcWorld() : h(1, 5) { game::RegisterGameTypes(); }
  engine::World& w() { return h.world(0); }

  /// A static box from lo to hi, walkable by the navigation mesh.
  engine::GameObject* Box(const std::string& name, engine::Vector3 lo, engine::Vector3 hi) {
    auto* go = w().CreateObject(name);
    go->transform()->set_position((lo + hi) * 0.5f);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = hi - lo;
    box->navWalkable = true;
    return go;
  }
  /// A 30 x 30 m floor with low walls round it.
  void Floor() {
    Box("Floor", {-15, -0.2f, -15}, {15, 0, 15});
    Box("WallN", {-15, 0, 15}, {15, 3, 15.2f});
    Box("WallS", {-15, 0, -15.2f}, {15, 3, -15});
    Box("WallE", {15, 0, -15}, {15.2f, 3, 15});
    Box("WallW", {-15.2f, 0, -15}, {-15, 3, 15});
  }
  void BuildNav() { engine::NavigationWorld::Of(w()).Rebuild(); }

  engine::GameObject* Monster(engine::Vector3 at, const std::string& tag = "Rat") {
    auto* go = w().CreateObject("Rat");
    go->set_tag(tag);
    go->transform()->set_position(at);
    auto* nav = go->AddComponent<engine::NavMeshAgent>();
    nav->radius = 0.3f;
    nav->stoppingDistance = 0.3f;
    go->AddComponent<npc::MonsterAgent>();
    brain = go->AddComponent<npc::MonsterBrain>();
    return go;
  }
  engine::GameObject* Player(engine::Vector3 at) {
    auto* go = w().CreateObject("Character1");
    go->set_tag("Player");
    go->transform()->set_position(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.35f;
    health = go->AddComponent<npc::PlayerHealth>();
    damage = go->AddComponent<npc::PlayerDamage>();
    return go;
  }
  void Seconds(float s) { h.Seconds(s); }

  lanterns::test::Harness h;
  npc::MonsterBrain* brain = nullptr;
  npc::PlayerHealth* health = nullptr;
  npc::PlayerDamage* damage = nullptr;
};

}  // namespace npctest
