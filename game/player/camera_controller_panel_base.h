#pragma once
// What both look-panel variants share: a press that starts on the panel is tracked by its
// finger, and its movement drives the virtual camera's aim axes until it is lifted.
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/media/virtual_camera.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace game {

class CameraControllerPanelBase : public engine::UiBehaviour {
 public:
  /// A finger that went down on the panel is still down.
  bool pressed = false;
  /// Touch mode; when false the engine's mouse axes drive the camera.
  bool isMobile = true;
  /// Max speed of both axes, and the first value of the "Sens" setting (game variant).
  float sensitivity = 100.f;
  engine::Handle<engine::VirtualCamera> CVC;
  /// The finger that pressed the panel.
  int fingerId = 0;

  unsigned handledPointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
  bool IsRaycastTarget() const override { return true; }

  void Start() override;
  /// Starts tracking only when the pointer's ray hits the panel's own object.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  /// Stops tracking and zeroes both inputs.
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void Update() override;

  template <class T> static void RegisterPanel(engine::TypeBuilder<T>& t) {
    using B = CameraControllerPanelBase;
    t.template field<&B::pressed>("pressed", engine::kDump)
        .template field<&B::isMobile>("isMobile")
        .template field<&B::sensitivity>("sensitivity")
        .template field<&B::CVC>("CVC")
        .template field<&B::fingerId>("fingerId", engine::kDump);
  }

 protected:
  /// The max speed both axes start with in touch mode.
  virtual float StartSpeed() = 0;
  /// Called each tracked frame before the touch is read (the game variant re-reads "Sens").
  virtual void RefreshSpeed() {}
  /// The input value for a finger movement of `pixels` this frame.
  virtual float InputFor(float pixels, float dt) const = 0;
};

}  // namespace game
