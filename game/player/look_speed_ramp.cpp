/*
 * Adds the touch field's drag, scaled by sensitivity and frame time, to the virtual camera's max
 * speeds on every frame.
 */
#include "game/player/look_speed_ramp.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"
#include "engine/ui/touch_field.h"

namespace game {

void LookSpeedRamp::Update() {
  engine::VirtualCamera* cam = CVC.get();
  engine::TouchField* field = touchField.get();
  if (!cam || !field) return;
  const float dt = world().time().deltaTime;
  // A drag of 10 with sensitivity 2 and a 0.02 s frame adds 80 here, but 0.4 to the vertical
  // speed.
  cam->aim.horizontal.maxSpeed += field->TouchDist.x * 200.f * SenstivityX * dt;
  cam->aim.vertical.maxSpeed += field->TouchDist.y * SenstivityY * dt;
}

void LookSpeedRamp::Register(engine::TypeBuilder<LookSpeedRamp>& t) {
  t.field<&LookSpeedRamp::CVC>("CVC")
      .field<&LookSpeedRamp::touchField>("touchField")
      .field<&LookSpeedRamp::SenstivityX>("SenstivityX")
      .field<&LookSpeedRamp::SenstivityY>("SenstivityY");
}

}  // namespace game
