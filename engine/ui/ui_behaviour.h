#pragma once
// Base of the engine's UI components: says which pointer events it handles (so the router can
// pass an event on to a parent) and whether it is a raycast target itself.
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform;

/// Pointer events, as a mask.
enum PointerEvents : unsigned {
  kPointerDown = 1,
  kPointerUp = 2,
  kPointerClick = 4,
  kBeginDrag = 8,
  kDrag = 16,
  kEndDrag = 32,
  kAllPointerEvents = 63,
};

class UiBehaviour : public Component {
 public:
  /// The pointer events this component reacts to; an object with none passes them to its parent.
  virtual unsigned handledPointerEvents() const { return 0; }
  /// Whether a pointer over this element's rectangle hits it.
  virtual bool IsRaycastTarget() const { return false; }
  /// False: a drag starts with the first movement instead of after a few pixels.
  virtual bool usesDragThreshold() const { return true; }
  /// The router's selection moved to this object, or away from it.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  /// The element's rectangle on the screen, in pixels from the bottom-left.
  Rect screenRect() const;
  /// The RectTransform on this object, or null.
  RectTransform* rectTransform() const;
};

}  // namespace engine
