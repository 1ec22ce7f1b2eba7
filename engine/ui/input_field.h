#pragma once
// A one-line text field. Headless there is no keyboard text: scripts and tests type with
// TypeText. A press on the field focuses it; a press elsewhere, Return or keypad Enter ends
// the edit.
#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class InputField : public Selectable {
 public:
  UiEvent<std::string> onValueChanged;
  /// Runs with the text when editing ends (focus lost or Return pressed).
  UiEvent<std::string> onEndEdit;
  /// Shown while the field is empty.
  Handle<Text> placeholder;
  /// The label that shows the text (kept in step with it).
  Handle<Text> textComponent;
  /// Characters kept at most (0: no limit); counted in UTF-8 code points.
  int characterLimit = 0;

  const std::string& text() const { return text_; }
  /// Replaces the text and tells the listeners when it changed.
  void set_text(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  /// Focuses the field (it selects itself).
  void ActivateInputField();
  /// Ends editing: onEndEdit runs when the field was focused.
  void DeactivateInputField();
  /// What a player typing does: focuses, replaces the text, notifies.
  void TypeText(const std::string& t);

  unsigned handledPointerEvents() const override { return Selectable::handledPointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override { DeactivateInputField(); }
  void OnDisable() override;
  void Update() override;
  static void Register(TypeBuilder<InputField>& t);

 private:
  std::string Limit(const std::string& t) const;
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
