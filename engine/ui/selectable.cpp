/*
 * Turns pointer events into control state. A press on an interactable control marks it pressed and
 * makes it the world's selected object. A left click becomes onClick on a Button, or a flipped
 * value, a switched check mark object and onValueChanged on a Toggle. Presses and clicks pass
 * through IsInteractable first; a release does not.
 */
#include "engine/ui/selectable.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_selection.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

void Selectable::Select() { UiSelection::Set(world(), gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  Select();
}

// Takes no interactable check: a control switched off while held must still drop its pressed
// state.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::Register(TypeBuilder<Selectable>& t) {
  t.field<&Selectable::interactable>("interactable")
      .field<&Selectable::targetGraphic>("targetGraphic")
      .property<bool>("pressed", [](const Selectable& s) { return s.isPressed(); }, [](Selectable&, bool) {}, kState);
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left) Press();
}

void Button::Register(TypeBuilder<Button>& t) { t.base<Selectable>().field<&Button::onClick>("onClick").method<&Button::Press>("Press"); }

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (GameObject* g = graphic.get()) g->SetActive(on);
}

void Toggle::set_isOn(bool on) {
  // Compared before the call below overwrites isOn_. The event runs last, so listeners find the
  // new value and check mark in place.
  bool changed = on != isOn_;
  SetIsOnWithoutNotify(on);
  if (changed) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) set_isOn(!isOn_);
}

void Toggle::Register(TypeBuilder<Toggle>& t) {
  // The isOn setter writes the field alone, with no event and no graphic change; Start brings the
  // graphic in line with the loaded value.
  t.base<Selectable>()
      .property<bool>("isOn", [](const Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.isOn_ = v; })
      .field<&Toggle::graphic>("graphic")
      .field<&Toggle::onValueChanged>("onValueChanged");
}

}  // namespace engine
