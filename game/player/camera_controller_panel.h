#pragma once
// The game's look panel: the turning speed is the "Sens" setting (seeded from `sensitivity`
// on the first start and re-read while dragging), and a finger's movement is scaled by the
// frame time so the turn does not depend on the frame rate.
#include "game/player/camera_controller_panel_base.h"

namespace game {

class CameraControllerPanel : public CameraControllerPanelBase {
 public:
  static void Register(engine::TypeBuilder<CameraControllerPanel>& t) { RegisterPanel(t); }

 protected:
  float StartSpeed() override;
  void RefreshSpeed() override;
  float InputFor(float pixels, float dt) const override { return pixels * dt * 20.f; }
};

}  // namespace game
