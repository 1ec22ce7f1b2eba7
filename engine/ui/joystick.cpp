/*
 * Turns one pointer's position into a deflection within the unit circle and moves the knob to
 * match. The pointer that pressed last owns the stick; drags and releases by others are ignored
 * until Release clears it.
 */
#include "engine/ui/joystick.h"

namespace engine {

void FixedJoystick::Follow(Vector2 screen) {
  Rect r = screenRect();
  Vector2 radius = handleRange > 0 ? Vector2{handleRange, handleRange} : r.size() * 0.5f;
  // Keeps the divisions below from dividing by zero; the last deflection stays.
  if (radius.x <= 0 || radius.y <= 0) return;
  Vector2 off = screen - r.center();
  Vector2 in{off.x / radius.x, off.y / radius.y};
  // The locked axis is zeroed before the length is taken, so it counts towards neither the dead
  // zone nor the clamp.
  if (axisOptions == AxisOptions::Horizontal) in.y = 0;
  if (axisOptions == AxisOptions::Vertical) in.x = 0;
  float m = in.magnitude();
  // With a radius of 50, an offset of (100, 0) gives (2, 0), which is cut to (1, 0) and puts the
  // knob at 50.
  if (m <= deadZone) in = {};
  else if (m > 1.f) in = in / m;
  input_ = in;
  if (RectTransform* h = handle.get()) h->anchoredPosition = {in.x * radius.x, in.y * radius.y};
}

void FixedJoystick::Release() {
  pointerId_.reset();
  input_ = {};
  if (RectTransform* h = handle.get()) h->anchoredPosition = {};
}

void FixedJoystick::OnPointerDown(PointerEventData& e) {
  pointerId_ = e.pointerId;
  Follow(e.position);
}

void FixedJoystick::OnDrag(PointerEventData& e) {
  if (pointerId_ == e.pointerId) Follow(e.position);
}

void FixedJoystick::OnPointerUp(PointerEventData& e) {
  if (pointerId_ == e.pointerId) Release();
}

void FixedJoystick::Register(TypeBuilder<FixedJoystick>& t) {
  t.field<&FixedJoystick::handleRange>("handleRange")
      .field<&FixedJoystick::deadZone>("deadZone")
      .field<&FixedJoystick::axisOptions>("axisOptions")
      .field<&FixedJoystick::handle>("handle")
      .property<Vector2>("direction", [](const FixedJoystick& j) { return j.Direction(); },
                         [](FixedJoystick&, Vector2) {}, kState);
}

}  // namespace engine
