/*
 * Keeps a chosen index within the option list, shows its caption and works out where the open
 * list's rows lie. Changes by set_value and Choose go through SetValueWithoutNotify, which clamps
 * and refreshes the caption before listeners are told.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

int Dropdown::Clamp(int v) const {
  // The empty case comes first because std::clamp needs a lower bound no greater than the upper
  // one, and here the upper would be -1.
  return options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get()) t->text = options.empty() ? "" : options[static_cast<std::size_t>(Clamp(value_))];
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

void Dropdown::set_value(int v) {
  int old = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: with three options and value 2, setting 9 gives 2 again and no event.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::Choose(int index) {
  // Closes first, so listeners run by set_value find the list shut.
  Hide();
  if (IsInteractable()) set_value(index);
}

Rect Dropdown::OptionRect(int index) const {
  Rect own = RectTransform::RectOf(*gameObject());
  float row = std::max(own.height, 1.f);
  // Screen y grows upwards: for a drop-down at y 100 and 30 tall, row 0 starts at 70 and row 1 at
  // 40.
  return {own.x, own.y - row * static_cast<float>(index + 1), own.width, row};
}

int Dropdown::OptionAt(Vector2 p) const {
  if (!expanded_) return -1;
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (OptionRect(i).Contains(p)) return i;
  return -1;
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (expanded_) Hide();
  else Show();
}

void Dropdown::Register(TypeBuilder<Dropdown>& t) {
  t.base<Selectable>()
      .field<&Dropdown::options>("options")
      .property<int>("value", [](const Dropdown& d) { return d.value(); }, [](Dropdown& d, int v) { d.value_ = v; })
      .field<&Dropdown::captionText>("captionText")
      .field<&Dropdown::onValueChanged>("onValueChanged")
      .property<bool>("expanded", [](const Dropdown& d) { return d.expanded(); }, [](Dropdown&, bool) {}, kState);
}

}  // namespace engine
