#pragma once
// How z rotations up a UI element's chain place it on the screen. Each element turns about its
// own pivot and carries its children round with it; a top-level canvas is the screen and never
// turns. Layout stays axis-aligned (RectTransform::RectOf); a turn maps the laid-out points.
#include <array>

#include "engine/ui/rect.h"

namespace engine {

class GameObject;

/// A turn and shift of the screen plane: p -> R(degrees) p + shift.
struct ScreenTurn {
  /// False: nothing up the chain turns and every point stays where it is.
  bool turned = false;
  float degrees = 0;  // counter-clockwise
  float cos = 1, sin = 0;
  Vector2 shift{};

  Vector2 Apply(Vector2 p) const {
    return turned ? Vector2{cos * p.x - sin * p.y + shift.x, sin * p.x + cos * p.y + shift.y} : p;
  }
  Vector2 Unapply(Vector2 p) const {
    if (!turned) return p;
    float dx = p.x - shift.x, dy = p.y - shift.y;
    return {cos * dx + sin * dy, -sin * dx + cos * dy};
  }
  /// This turn after `inner` (inner applies first).
  ScreenTurn After(const ScreenTurn& inner) const;
  /// The rectangle's corners on the screen: bottom-left, bottom-right, top-right, top-left.
  std::array<Vector2, 4> Corners(Rect r) const;
  /// The axis-aligned box around the turned rectangle.
  Rect Bounds(Rect r) const;

  /// `degrees` counter-clockwise about `pivot`.
  static ScreenTurn About(Vector2 pivot, float degrees);
  /// The object's own z rotation about its pivot (none for a top-level canvas or a root).
  static ScreenTurn Own(const GameObject& go);
  /// Every turn from the object up to its top-level canvas.
  static ScreenTurn Of(const GameObject& go);
};

}  // namespace engine
