/*
 * Follows one held pointer per field and turns its position into movement per refresh. A press
 * records the pointer and lists the field in the world's shared PressedTouchFields; RefreshAll
 * then updates each listed field and drops those no longer held.
 */
#include "engine/ui/touch_field.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

void TouchField::OnPointerDown(PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  old_ = e.position;
  TouchDist = {};
  auto& held = world().Shared<PressedTouchFields>().fields;
  // Listed once only: a second Refresh in the same pass would measure from the position just
  // stored and reset TouchDist to zero.
  if (std::find(held.begin(), held.end(), Handle<TouchField>(this)) == held.end()) held.emplace_back(this);
}

void TouchField::OnPointerUp(PointerEventData& e) {
  // Another pointer's release must not end the hold.
  if (!Pressed || e.pointerId != PointerId) return;
  Pressed = false;
  TouchDist = {};
}

void TouchField::OnDisable() {
  Pressed = false;
  TouchDist = {};
}

void TouchField::Refresh() {
  if (!Pressed) {
    TouchDist = {};
    return;
  }
  const Input& in = world().input();
  std::optional<Vector2> pos;
  if (PointerId < 0) pos = in.mousePosition();
  for (const Touch& t : in.touches())
    if (t.fingerId == PointerId) pos = t.position;
  if (!pos) {  // the pointer vanished without a release
    Pressed = false;
    TouchDist = {};
    return;
  }
  // Moving from (100, 50) to (104, 47) gives (4, -3); the new position is the start for the next
  // refresh.
  TouchDist = *pos - old_;
  old_ = *pos;
}

void PressedTouchFields::RefreshAll() {
  for (auto& f : fields)
    if (f) f->Refresh();
  // Runs after the loop because Refresh itself may clear Pressed.
  std::erase_if(fields, [](const Handle<TouchField>& f) { return !f || !f->Pressed; });
}

void TouchField::Register(TypeBuilder<TouchField>& t) {
  t.field<&TouchField::TouchDist>("TouchDist", kState)
      .field<&TouchField::Pressed>("Pressed", kState)
      .field<&TouchField::PointerId>("PointerId", kState);
}

}  // namespace engine
