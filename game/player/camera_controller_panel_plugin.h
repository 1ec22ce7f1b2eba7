#pragma once
// The look panel as its plug-in shipped it: a fixed speed of `sensitivity` (no "Sens" setting)
// and the finger's raw pixel movement as input, so the turn depends on the frame rate.
#include "game/player/camera_controller_panel_base.h"

namespace game {

class CameraControllerPanelPlugin : public CameraControllerPanelBase {
 public:
  static void Register(engine::TypeBuilder<CameraControllerPanelPlugin>& t) { RegisterPanel(t); }

 protected:
  float StartSpeed() override { return sensitivity; }
  float InputFor(float pixels, float) const override { return pixels; }
};

}  // namespace game
