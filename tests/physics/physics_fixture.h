#pragma once
// Small scene builders for physics tests: boxes, a character capsule and a walker script.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace lanterns::test {

inline engine::BoxCollider* AddBox(engine::World& w, const std::string& name, engine::Vector3 pos, engine::Vector3 size,
                                   bool trigger = false) {
  auto* go = w.CreateObject(name);
  go->transform()->set_position(pos);
  auto* b = go->AddComponent<engine::BoxCollider>();
  b->size = size;
  b->isTrigger = trigger;
  return b;
}

/// A standing character: capsule of the given size with its feet at the object's origin.
inline engine::Rigidbody* AddCharacter(engine::World& w, engine::Vector3 feet, float radius = 0.4f, float height = 1.8f) {
  auto* go = w.CreateObject("Character");
  go->transform()->set_position(feet);
  auto* cap = go->AddComponent<engine::CapsuleCollider>();
  cap->radius = radius;
  cap->height = height;
  cap->center = {0, height / 2, 0};
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->constraints = engine::kFreezeRotation;
  return rb;
}

/// Sets the body's horizontal velocity every physics step, keeping its vertical velocity.
class Walker : public engine::Component {
 public:
  engine::Vector3 move;
  void FixedUpdate() override {
    auto* rb = GetComponent<engine::Rigidbody>();
    rb->velocity = {move.x, rb->velocity.y, move.z};
    rb->angularVelocity = {};
  }
};

/// Records the trigger messages its object receives as "Enter:Other" lines.
class TriggerLog : public engine::Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(engine::Collider& c) override { events.push_back("Enter:" + c.name()); }
  void OnTriggerStay(engine::Collider& c) override {
    if (events.empty() || events.back() != "Stay:" + c.name()) events.push_back("Stay:" + c.name());
  }
  void OnTriggerExit(engine::Collider& c) override { events.push_back("Exit:" + c.name()); }
};

}  // namespace lanterns::test
