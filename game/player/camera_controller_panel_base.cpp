/*
 * Turns a finger held on the panel into input for the virtual camera's aim axes. The pointer
 * events set `pressed` and `fingerId`, and Update uses them to pick out the right touch each
 * frame. Subclasses supply the speed and the scaling of the movement.
 */
#include "game/player/camera_controller_panel_base.h"

#include "engine/core/world.h"
#include "engine/media/virtual_camera.h"

namespace game {

void CameraControllerPanelBase::Start() {
  // The speed is read (and "Sens" seeded on a first run) even when no camera is wired yet.
  const float speed = isMobile ? StartSpeed() : 0.f;
  engine::VirtualCamera* cam = CVC.get();
  if (!cam) return;
  if (isMobile) {
    cam->aim.horizontal.maxSpeed = speed;
    cam->aim.vertical.maxSpeed = speed;
    cam->aim.horizontal.inputAxisName = "";
    cam->aim.vertical.inputAxisName = "";
  } else {
    cam->aim.horizontal.inputAxisName = "Mouse X";
    cam->aim.vertical.inputAxisName = "Mouse Y";
  }
}

void CameraControllerPanelBase::OnPointerDown(engine::PointerEventData& eventData) {
  if (eventData.pointerCurrentRaycast.gameObject != gameObject()) return;
  pressed = true;
  fingerId = eventData.pointerId;
}

void CameraControllerPanelBase::OnPointerUp(engine::PointerEventData&) {
  pressed = false;
  // Update does nothing once `pressed` is false, so the last input must be cleared here or it
  // would stay on the axes.
  if (engine::VirtualCamera* cam = CVC.get()) {
    cam->aim.vertical.inputValue = 0.f;
    cam->aim.horizontal.inputValue = 0.f;
  }
}

void CameraControllerPanelBase::Update() {
  if (!pressed) return;
  engine::VirtualCamera* cam = CVC.get();
  if (!cam) return;
  const float dt = world().time().deltaTime;
  for (const engine::Touch& touch : world().input().touches()) {
    // Other fingers, such as one on the joystick, must not turn the camera.
    if (touch.fingerId != fingerId) continue;
    RefreshSpeed();
    if (touch.phase == engine::TouchPhase::Moved) {
      cam->aim.vertical.inputValue = InputFor(touch.deltaPosition.y, dt);
      cam->aim.horizontal.inputValue = InputFor(touch.deltaPosition.x, dt);
    } else if (touch.phase == engine::TouchPhase::Stationary) {
      // A resting finger needs an explicit zero, because the axes still hold the value from its
      // last movement.
      cam->aim.vertical.inputValue = 0.f;
      cam->aim.horizontal.inputValue = 0.f;
    }
  }
}

}  // namespace game
