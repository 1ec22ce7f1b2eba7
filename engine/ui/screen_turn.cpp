/*
 * Builds the screen-plane turn of a UI element from the z rotations up its parent chain. Own makes
 * one object's turn with About, and Of joins these with After from the element outwards. Pivots
 * come from the unturned layout, so a child's turn must apply before its parent's.
 */
#include "engine/ui/screen_turn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ScreenTurn ScreenTurn::After(const ScreenTurn& inner) const {
  if (!turned) return inner;
  if (!inner.turned) return *this;
  ScreenTurn t;
  t.turned = true;
  t.degrees = degrees + inner.degrees;
  t.cos = cos * inner.cos - sin * inner.sin;
  t.sin = sin * inner.cos + cos * inner.sin;
  // Outer(inner(p)) = R(R'p + s') + s, so the inner shift is itself turned and moved by the outer
  // turn.
  t.shift = Apply(inner.shift);
  return t;
}

std::array<Vector2, 4> ScreenTurn::Corners(Rect r) const {
  return {Apply({r.x, r.y}), Apply({r.x + r.width, r.y}), Apply({r.x + r.width, r.y + r.height}),
          Apply({r.x, r.y + r.height})};
}

// A 100 by 20 rectangle turned 90 degrees gets a box 20 wide and 100 high.
Rect ScreenTurn::Bounds(Rect r) const {
  if (!turned) return r;
  auto c = Corners(r);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

ScreenTurn ScreenTurn::About(Vector2 pivot, float degrees) {
  ScreenTurn t;
  t.turned = true;
  t.degrees = degrees;
  // Double precision keeps quarter turns within a few millionths of a pixel.
  double rad = static_cast<double>(degrees) * Mathf::Deg2Rad;
  t.cos = static_cast<float>(std::cos(rad));
  t.sin = static_cast<float>(std::sin(rad));
  // Chosen so the pivot maps to itself: for pivot (10, 0) at 90 degrees the shift is (10, -10),
  // and (0, 10) + (10, -10) gives (10, 0) again.
  t.shift = {pivot.x - (t.cos * pivot.x - t.sin * pivot.y), pivot.y - (t.sin * pivot.x + t.cos * pivot.y)};
  return t;
}

ScreenTurn ScreenTurn::Own(const GameObject& go) {
  const Transform* tr = go.transform();
  if (tr->localRotation() == Quaternion::identity()) return {};  // the common case stays cheap
  // Only elements under a canvas turn: not the top-level canvas (the screen) nor what holds it.
  Transform* parent = tr->parent();
  if (!parent || !Canvas::Of(*parent->gameObject())) return {};
  float z = tr->localEulerAngles().z;
  if (z == 0.f) return {};
  Rect r = RectTransform::RectOf(go);
  // Without a RectTransform the object turns about the centre of the rectangle RectOf gives it.
  Vector2 pivot = r.center();
  if (auto* rt = go.GetComponent<RectTransform>()) pivot = {r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
  return About(pivot, z);
}

ScreenTurn ScreenTurn::Of(const GameObject& go) {
  ScreenTurn t = Own(go);
  for (Transform* p = go.transform()->parent(); p; p = p->parent()) t = Own(*p->gameObject()).After(t);
  return t;
}

}  // namespace engine
