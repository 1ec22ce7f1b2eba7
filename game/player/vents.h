#pragma once
// The ducts' two trigger volumes: a vent checker locks crawl mode (hides the crawl button) while
// the local player crawls inside it; a drop zone lets any body that enters fall through.
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

class CustomCharacterController;

class InVentChecker : public engine::Component {
 public:
  /// The local player who entered, kept after leaving.
  engine::Handle<CustomCharacterController> _player;
  /// The local player is inside.
  bool _flag = false;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<InVentChecker>& t);

 private:
  engine::Coroutine LeaveVent();
};

class DropVentOnRoof : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Pass(engine::Collider& other, bool through);
};

}  // namespace game
