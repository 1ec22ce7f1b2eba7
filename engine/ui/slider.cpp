/*
 * Keeps a value inside a range and mirrors it in the anchors of the fill and handle rectangles.
 * Setters, range changes and pointer input all end in Set, which clamps, stores, moves the anchors
 * and then notifies. Pointer positions are first turned into a fraction along the slider's length.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float v) const {
  // NaN and infinities fall back to the minimum, since NaN would pass through std::clamp and into
  // the anchors.
  if (!std::isfinite(v)) v = min_;
  // std::clamp needs its low bound first, and min_ may be above max_, for example halfway through
  // changing both.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float c = Clamp(v);
  // Compares the clamped value: on a 0..1 slider already at 1, setting 5 changes nothing and
  // notifies nobody.
  bool changed = c != value_;
  value_ = c;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::set_minValue(float v) { if (std::isfinite(v)) { min_ = v; Set(value_, true); } }
void Slider::set_maxValue(float v) { if (std::isfinite(v)) { max_ = v; Set(value_, true); } }
void Slider::set_wholeNumbers(bool w) { whole_ = w; Set(value_, true); }

// An empty range gives 0 instead of dividing by zero. A range from 10 down to 0 works too: value 4
// gives -6 / -10 = 0.6.
float Slider::normalizedValue() const { return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_); }
void Slider::set_normalizedValue(float n) { set_value(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
  float n = std::clamp(normalizedValue(), 0.f, 1.f);
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  auto setAxis = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
  if (RectTransform* f = fillRect.get()) {
    // With n = 0.3 the fill spans 0..0.3, or 0.7..1 when reversed. The handle below gets the same
    // number for both anchors, 0.3 or 0.7.
    setAxis(f->anchorMin, reverse ? 1.f - n : 0.f);
    setAxis(f->anchorMax, reverse ? 1.f : n);
  }
  if (RectTransform* h = handleRect.get()) {
    setAxis(h->anchorMin, reverse ? 1.f - n : n);
    setAxis(h->anchorMax, reverse ? 1.f - n : n);
  }
}

void Slider::SetFromPointer(Vector2 p) {
  Rect r = screenRect();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float len = vertical ? r.height : r.width;
  // A rectangle with no length has no fraction to compute, so the value stays as it is.
  if (len <= 0) return;
  // For a rectangle at x = 100 with width 200, a pointer at 150 gives 0.25, or 0.75 when reversed.
  // Dragging past an end holds the value at that end.
  float n = std::clamp(((vertical ? p.y - r.y : p.x - r.x)) / len, 0.f, 1.f);
  set_normalizedValue(reverse ? 1.f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable() && e.button == PointerButton::Left) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable() && e.button == PointerButton::Left) SetFromPointer(e.position);
}

void Slider::Register(TypeBuilder<Slider>& t) {
  // The range and value setters write the fields directly. Going through Set would cut a loaded
  // value of 50 to the default maximum of 1 if it came before maxValue.
  t.base<Selectable>()
      .property<float>("minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.min_ = v; })
      .property<float>("maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.max_ = v; })
      .property<bool>("wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); }, [](Slider& s, bool v) { s.whole_ = v; })
      .property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.value_ = v; })
      .field<&Slider::direction>("direction")
      .field<&Slider::fillRect>("fillRect")
      .field<&Slider::handleRect>("handleRect")
      .field<&Slider::onValueChanged>("onValueChanged");
}

}  // namespace engine
