#pragma once
// The run button: held, the local player runs.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/player/custom_character_controller.h"

namespace game {

class Running : public engine::Component {
 public:
  /// The local player's controller, found when first needed.
  engine::Handle<CustomCharacterController> _player;
  bool _isRunning = false;

  /// Bound to the button's press.
  void Run();
  /// Bound to the button's release.
  void StopRun();
  /// Hands the run flag to the controller every physics step (or looks for the player).
  void FixedUpdate() override;

  static void Register(engine::TypeBuilder<Running>& t);

 private:
  void FindPlayer();
};

}  // namespace game
