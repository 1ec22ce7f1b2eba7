#pragma once
// The jump button of the level's interface: makes the local player's character jump.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class JumpButton : public engine::Component {
 public:
  /// Bound to the button's click.
  void Jump();

  static void Register(engine::TypeBuilder<JumpButton>& t);
};

}  // namespace game
