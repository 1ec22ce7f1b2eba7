#pragma once
// A slider: a value between a minimum and a maximum, set by code or by dragging along it.
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  /// Runs with the new value whenever it changes (by code or by the player).
  UiEvent<float> onValueChanged;
  /// Stretched to the value (its right or top anchor follows it).
  Handle<RectTransform> fillRect;
  /// Anchored at the value along the slider.
  Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float value() const { return value_; }
  /// Clamps to the range (rounds when whole numbers) and tells the listeners on a change.
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// Changing the range re-clamps the value.
  void set_minValue(float v);
  void set_maxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void set_wholeNumbers(bool w);
  /// The value as a fraction of the range, 0..1.
  float normalizedValue() const;
  void set_normalizedValue(float n);

  unsigned handledPointerEvents() const override { return kAllPointerEvents & ~kPointerClick; }
  bool usesDragThreshold() const override { return false; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  /// Content may give the range and the value in any order; the value is clamped here.
  void Awake() override { Set(value_, false); }
  static void Register(TypeBuilder<Slider>& t);

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 p);
  float value_ = 0.f, min_ = 0.f, max_ = 1.f;
  bool whole_ = false;
};

}  // namespace engine

LANTERNS_ENUM(engine::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
