/*
 * Writes touch input into the world's shared input axes, for code that reads them by name. Each
 * control is optional: an empty handle leaves its two axes unwritten.
 */
#include "game/player/fps_controller_custom.h"

#include "engine/core/world.h"
#include "engine/ui/joystick.h"
#include "engine/ui/touch_field.h"

namespace game {

void FPSControllerCustom::Update() {
  auto& in = world().input();
  if (engine::FixedJoystick* stick = MoveJoystick.get()) {
    in.SetAxis("Horizontal", stick->Horizontal());
    in.SetAxis("Vertical", stick->Vertical());
  }
  if (engine::TouchField* field = TouchField.get()) {
    // The drag is passed on as it is, with no scaling by frame time.
    in.SetAxis("Mouse X", field->TouchDist.x);
    in.SetAxis("Mouse Y", field->TouchDist.y);
  }
}

void FPSControllerCustom::Register(engine::TypeBuilder<FPSControllerCustom>& t) {
  t.field<&FPSControllerCustom::MoveJoystick>("MoveJoystick").field<&FPSControllerCustom::TouchField>("TouchField");
}

}  // namespace game
