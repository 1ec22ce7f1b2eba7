#pragma once
// Safe zones against the ghost (aitrigger1, aitrigger2: the same but for their point set). A
// player walking in makes the room host send "Drop", which removes every ghost on every
// client; a player walking out brings one new ghost a second later, placed by the host.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AiTrigger : public engine::Component {
 public:
  /// Which entry of AllCharacters is the ghost.
  int i = 0;
  std::vector<engine::TemplateRef> AllCharacters;
  /// The last ghost this volume created.
  engine::Handle<engine::GameObject> controller;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  /// Every client removes its copies of the objects tagged "Ghost".
  void Drop();
  /// On the room host: one ghost at a random point of the volume's set.
  void spawn2();

 protected:
  virtual const std::vector<engine::Handle<engine::Transform>>* Points() const = 0;
  template <class T> static void RegisterZone(engine::TypeBuilder<T>& t) {
    t.template field<&AiTrigger::i>("i")
        .template field<&AiTrigger::AllCharacters>("AllCharacters")
        .template field<&AiTrigger::controller>("controller", engine::kDump)
        .template method<&AiTrigger::spawn2>("spawn2")
        .template rpc<&AiTrigger::Drop>("Drop", engine::RpcCaller::Host);
  }

 private:
  engine::Coroutine MoveTank();
};

class aitrigger1 : public AiTrigger {
 public:
  static void Register(engine::TypeBuilder<aitrigger1>& t) { RegisterZone(t); }

 protected:
  const std::vector<engine::Handle<engine::Transform>>* Points() const override;
};

class aitrigger2 : public AiTrigger {
 public:
  static void Register(engine::TypeBuilder<aitrigger2>& t) { RegisterZone(t); }

 protected:
  const std::vector<engine::Handle<engine::Transform>>* Points() const override;
};

}  // namespace game
