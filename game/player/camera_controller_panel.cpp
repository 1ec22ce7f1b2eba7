/*
 * Connects the look panel's speed to the stored "Sens" preference, which StartSpeed seeds when
 * absent.
 */
#include "game/player/camera_controller_panel.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"
#include "game/common/preference_keys.h"

namespace game {

float CameraControllerPanel::StartSpeed() {
  auto& p = world().prefs();
  if (!prefs::Sens.Has(p)) prefs::Sens.Set(p, sensitivity);
  return prefs::Sens.Get(p);
}

void CameraControllerPanel::RefreshSpeed() {
  auto& p = world().prefs();
  engine::VirtualCamera* cam = CVC.get();
  // Nothing is seeded here: without a stored value the axes keep the speed they already have.
  if (!cam || !prefs::Sens.Has(p)) return;
  float speed = prefs::Sens.Get(p);
  cam->aim.horizontal.maxSpeed = speed;
  cam->aim.vertical.maxSpeed = speed;
}

}  // namespace game
