#pragma once
// The screen rectangle of a UI element, laid out inside its parent's rectangle the usual way:
// anchors are fractions of the parent rectangle, the pivot a fraction of the element's own.
// A top-level canvas covers the whole screen; an object without a RectTransform has its
// parent's rectangle. The object's 3D scale is not applied.
#include "engine/core/reflection.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class GameObject;

class RectTransform : public UiBehaviour {
 public:
  /// Anchor corners in the parent rectangle, 0..1 each; equal corners anchor to a point.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  /// The pivot's offset from the anchor point (its pivot-weighted blend), in pixels.
  Vector2 anchoredPosition{};
  /// The size beyond the anchored span, in pixels (the size itself for point anchors).
  Vector2 sizeDelta{100.f, 100.f};
  /// The pivot as a fraction of the element's own rectangle.
  Vector2 pivot{0.5f, 0.5f};

  /// This element's rectangle on the screen.
  Rect screenRect() const;
  /// The pivot's position on the screen.
  Vector2 screenPivot() const;
  /// The pivot as a point on the screen plane (z 0): where an overlay element "is" in the world.
  Vector3 position() const {
    Vector2 p = screenPivot();
    return {p.x, p.y, 0.f};
  }
  /// The element's current size in pixels.
  Vector2 size() const { return screenRect().size(); }

  /// The rectangle of any object: a top-level canvas is the screen, an object without a
  /// RectTransform takes its parent's, a root object outside canvases is the screen.
  static Rect RectOf(const GameObject& go);

  static void Register(TypeBuilder<RectTransform>& t);
};

}  // namespace engine
