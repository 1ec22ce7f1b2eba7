/*
 * Holds the text of an edit field and keeps its label, placeholder, focus and the world's UI
 * selection in step. New text passes through Limit and Show before any listener runs. Focus starts
 * in ActivateInputField and ends in DeactivateInputField, which a deselect, disabling or Return
 * also reaches.
 */
#include "engine/ui/input_field.h"

#include "engine/core/world.h"
#include "engine/ui/ui_selection.h"

namespace engine {

std::string InputField::Limit(const std::string& t) const {
  // With a limit of 2, "aéb" is cut at the third character, byte 3, which keeps both bytes of "é".
  if (characterLimit <= 0) return t;
  int points = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A byte that does not continue a UTF-8 sequence starts a new character.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && ++points > characterLimit) return t.substr(0, i);
  }
  return t;
}

void InputField::Show() {
  if (Text* l = textComponent.get()) l->text = text_;
  if (GameObject* p = placeholder ? placeholder->gameObject() : nullptr) p->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Limit(t);
  Show();
}

void InputField::set_text(const std::string& t) {
  std::string old = text_;
  SetTextWithoutNotify(t);
  // Compares the limited text: with a limit of 3, changing "abc" to "abcd" leaves "abc" and sends
  // no event.
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  if (UiSelection::Get(world()) != gameObject()) Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection changes, so a nested call through OnDeselect returns early and
  // onEndEdit runs once per edit.
  focused_ = false;
  if (UiSelection::Get(world()) == gameObject()) UiSelection::Set(world(), nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::TypeText(const std::string& t) {
  ActivateInputField();
  // A field that is neither focused nor interactable fails to gain focus above, and the typed text
  // is ignored.
  if (focused_) set_text(t);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Update() {
  const Input& in = world().input();
  if (focused_ && (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter))) DeactivateInputField();
}

void InputField::Register(TypeBuilder<InputField>& t) {
  t.base<Selectable>()
      .property<std::string>("text", [](const InputField& f) { return f.text(); },
                             [](InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); })
      .field<&InputField::characterLimit>("characterLimit")
      .field<&InputField::placeholder>("placeholder")
      .field<&InputField::textComponent>("textComponent")
      .field<&InputField::onValueChanged>("onValueChanged")
      .field<&InputField::onEndEdit>("onEndEdit")
      .property<bool>("isFocused", [](const InputField& f) { return f.isFocused(); }, [](InputField&, bool) {}, kState);
}

}  // namespace engine
