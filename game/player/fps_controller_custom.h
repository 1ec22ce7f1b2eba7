#pragma once
// Copies the touch controls into the engine's virtual axes every frame: the joystick into
// "Horizontal"/"Vertical", the touch field's drag into "Mouse X"/"Mouse Y".
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class FixedJoystick;
class TouchField;
}  // namespace engine

namespace game {

class FPSControllerCustom : public engine::Component {
 public:
  engine::Handle<engine::FixedJoystick> MoveJoystick;
  engine::Handle<engine::TouchField> TouchField;

  void Update() override;

  static void Register(engine::TypeBuilder<FPSControllerCustom>& t);
};

}  // namespace game
