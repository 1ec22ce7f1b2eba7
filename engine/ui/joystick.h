#pragma once
// The on-screen movement stick. A press inside its rectangle takes it; dragging sets
// Horizontal/Vertical from the offset to the rectangle's centre, clamped to the unit circle;
// release returns both to 0. It is a raycast target itself.
#include <optional>

#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class AxisOptions { Both, Horizontal, Vertical };

class FixedJoystick : public UiBehaviour {
 public:
  /// Pixels from the centre for full deflection; 0 or less: half the rectangle's size.
  float handleRange = 0.f;
  /// Deflections shorter than this (0..1) read as 0.
  float deadZone = 0.f;
  AxisOptions axisOptions = AxisOptions::Both;
  /// The knob, moved to show the deflection (optional).
  Handle<RectTransform> handle;

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vector2 Direction() const { return input_; }
  bool pressed() const { return pointerId_.has_value(); }

  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag | kEndDrag; }
  bool IsRaycastTarget() const override { return true; }
  bool usesDragThreshold() const override { return false; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { Release(); }
  static void Register(TypeBuilder<FixedJoystick>& t);

 private:
  void Follow(Vector2 screen);
  void Release();
  Vector2 input_{};
  std::optional<int> pointerId_;
};

}  // namespace engine

LANTERNS_ENUM(engine::AxisOptions, "Both", "Horizontal", "Vertical");
