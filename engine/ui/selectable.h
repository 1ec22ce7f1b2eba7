#pragma once
// Controls the player presses: the Selectable base, Button and Toggle.
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable : public UiBehaviour {
 public:
  bool interactable = true;
  /// The graphic that shows the control's state (informational headless).
  Handle<Graphic> targetGraphic;

  /// Its own switch and every canvas group above it allow interaction, and it is active.
  bool IsInteractable() const;
  /// A pointer that went down on it is still down.
  bool isPressed() const { return pressed_; }
  /// Makes it the selected object of its world.
  void Select();

  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }

  static void Register(TypeBuilder<Selectable>& t);

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  /// Runs on a click: press and release on the button while it is interactable.
  UiEvent<> onClick;

  /// What a click does; also the way scripts click a button. False when not interactable.
  bool Press();

  unsigned handledPointerEvents() const override { return Selectable::handledPointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;
  static void Register(TypeBuilder<Button>& t);
};

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  /// The check mark shown while on (its object is switched with the value).
  Handle<GameObject> graphic;

  bool isOn() const { return isOn_; }
  /// Changes the value and tells the listeners when it changed.
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  unsigned handledPointerEvents() const override { return Selectable::handledPointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;
  void Start() override { SetIsOnWithoutNotify(isOn_); }
  static void Register(TypeBuilder<Toggle>& t);

 private:
  bool isOn_ = false;
};

}  // namespace engine
