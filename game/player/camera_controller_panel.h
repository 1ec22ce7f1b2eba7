#pragma once
// The game's look panel: the turning speed is the "Sens" setting (seeded from `sensitivity`
// on the first start and re-read while dragging). The finger's movement becomes its speed, so
// the turn for a given finger speed is the same at every frame rate: the camera turns by
// input times max speed times the frame time.
#include "game/player/camera_controller_panel_base.h"

namespace game {

class CameraControllerPanel : public CameraControllerPanelBase {
 public:
  static void Register(engine::TypeBuilder<CameraControllerPanel>& t) { RegisterPanel(t); }

 protected:
  float StartSpeed() override;
  void RefreshSpeed() override;
  /// The finger's speed in pixels per second over 180: at 60 fps this is the frame's pixels
  /// times the frame time times 20, the feel the panel was tuned with.
  float InputFor(float pixels, float dt) const override { return dt > 0.f ? pixels / (dt * 180.f) : 0.f; }
};

}  // namespace game
