/*
 * Each frame, turns the touch field's drag into an increase of the camera's two aim speeds, and
 * does nothing while the camera or the field is absent.
 */
#include "game/player/touchpadss228.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"
#include "engine/ui/touch_field.h"

namespace game {

void touchpadss228::Update() {
  engine::VirtualCamera* cam = CVC.get();
  engine::TouchField* field = touchField.get();
  if (!cam || !field) return;
  const float dt = world().time().deltaTime;
  // A drag of 3 at sensitivity 2 and a 0.02 s frame adds 3 * 200 * 2 * 0.02 = 24 here; the same
  // drag adds 0.12 vertically.
  cam->aim.horizontal.maxSpeed += field->TouchDist.x * 200.f * SenstivityX * dt;
  cam->aim.vertical.maxSpeed += field->TouchDist.y * SenstivityY * dt;
}

void touchpadss228::Register(engine::TypeBuilder<touchpadss228>& t) {
  t.field<&touchpadss228::CVC>("CVC")
      .field<&touchpadss228::touchField>("touchField")
      .field<&touchpadss228::SenstivityX>("SenstivityX")
      .field<&touchpadss228::SenstivityY>("SenstivityY");
}

}  // namespace game
