#pragma once
// A drop-down list: one chosen entry of a list of option captions.
#include <string>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  /// Shows the chosen option's caption.
  Handle<Text> captionText;
  /// Runs with the new index whenever it changes.
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  /// Clamps to the options (0 when there are none) and tells the listeners on a change.
  void set_value(int v);
  void SetValueWithoutNotify(int v);
  /// Writes the chosen caption into captionText.
  void RefreshShownValue();
  /// Whether the list is open (a click opens and closes it; choosing closes it).
  bool expanded() const { return expanded_; }
  void Show() { expanded_ = IsInteractable(); }
  void Hide() { expanded_ = false; }
  /// What picking an entry in the open list does.
  void Choose(int index);
  /// Where the open list shows entry `index`: rows as tall as the drop-down, hanging below it.
  Rect OptionRect(int index) const;
  /// The entry of the open list under screen point `p`, or -1 (also when the list is shut).
  int OptionAt(Vector2 p) const;

  unsigned handledPointerEvents() const override { return Selectable::handledPointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override { Hide(); }
  void Awake() override { SetValueWithoutNotify(value_); }
  static void Register(TypeBuilder<Dropdown>& t);

 private:
  int Clamp(int v) const;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace engine
