#pragma once
// A scroll view: dragging moves its content rectangle inside the viewport.
#include "engine/ui/rect_transform.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollMovement { Unrestricted, Clamped };

class ScrollRect : public UiBehaviour {
 public:
  Handle<RectTransform> content;
  /// The visible window; its own rectangle when unset.
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  /// Clamped keeps the content covering the viewport (or pinned top-left when smaller).
  ScrollMovement movementType = ScrollMovement::Clamped;
  /// Runs whenever a drag moves the content.
  UiEvent<> onValueChanged;

  bool dragging() const { return dragging_; }
  /// Scroll position per axis, 0..1 (x: 0 left, y: 0 bottom); 0 when the content fits.
  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 n);

  unsigned handledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnDisable() override { dragging_ = false; }
  static void Register(TypeBuilder<ScrollRect>& t);

 private:
  Rect ViewRect() const;
  void Clamp();
  bool dragging_ = false;
};

/// Calls bound in content for the pointer events of its object (only the events with a
/// binding or a listener are taken from parents).
class EventTrigger : public UiBehaviour {
 public:
  UiEvent<> pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

  unsigned handledPointerEvents() const override;
  void OnPointerDown(PointerEventData&) override { pointerDown.Invoke(); }
  void OnPointerUp(PointerEventData&) override { pointerUp.Invoke(); }
  void OnPointerClick(PointerEventData&) override { pointerClick.Invoke(); }
  void OnBeginDrag(PointerEventData&) override { beginDrag.Invoke(); }
  void OnDrag(PointerEventData&) override { drag.Invoke(); }
  void OnEndDrag(PointerEventData&) override { endDrag.Invoke(); }
  static void Register(TypeBuilder<EventTrigger>& t);
};

}  // namespace engine

LANTERNS_ENUM(engine::ScrollMovement, "Unrestricted", "Clamped");
