/*
 * Computes screen rectangles by recursion up the hierarchy: RectOf asks ParentRect for the
 * enclosing rectangle, which calls RectOf on the parent, until a top canvas or a root object
 * yields the screen. Nothing is cached, so a changed anchor or size shows in the next call, at the
 * cost of a walk up the parents each time. Coordinates start at the bottom-left with y upwards.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Rect ScreenOf(const GameObject& go) {
  const Input& in = go.world().input();
  return {0, 0, static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
}

// A canvas nested in another one is not a top canvas and is laid out like any other element.
bool IsTopCanvas(const GameObject& go) {
  if (!go.GetComponent<Canvas>()) return false;
  for (Transform* p = go.transform()->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Rect ParentRect(const GameObject& go) {
  Transform* p = go.transform()->parent();
  return p ? RectTransform::RectOf(*p->gameObject()) : ScreenOf(go);
}

// In an 800 by 600 parent at the origin, anchors (0, 1), a centred pivot, anchoredPosition (60,
// -40) and sizeDelta (100, 40) put the pivot at (60, 560) and the rectangle at (10, 540). Anchors
// spread from 0 to 1 with sizeDelta -20 give a width of 780.
Rect Layout(const RectTransform& rt, Rect parent) {
  Vector2 aMin{parent.x + parent.width * rt.anchorMin.x, parent.y + parent.height * rt.anchorMin.y};
  Vector2 aMax{parent.x + parent.width * rt.anchorMax.x, parent.y + parent.height * rt.anchorMax.y};
  Vector2 size{aMax.x - aMin.x + rt.sizeDelta.x, aMax.y - aMin.y + rt.sizeDelta.y};
  Vector2 anchorPoint{aMin.x + (aMax.x - aMin.x) * rt.pivot.x, aMin.y + (aMax.y - aMin.y) * rt.pivot.y};
  Vector2 pivotPos = anchorPoint + rt.anchoredPosition;
  return {pivotPos.x - size.x * rt.pivot.x, pivotPos.y - size.y * rt.pivot.y, size.x, size.y};
}

}  // namespace

Rect RectTransform::RectOf(const GameObject& go) {
  // Tested first, so a top canvas ignores the values of its own RectTransform.
  if (IsTopCanvas(go)) return ScreenOf(go);
  if (auto* rt = go.GetComponent<RectTransform>()) return Layout(*rt, ParentRect(go));
  return ParentRect(go);
}

Rect RectTransform::screenRect() const { return RectOf(*gameObject()); }

Vector2 RectTransform::screenPivot() const {
  Rect r = screenRect();
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

Rect UiBehaviour::screenRect() const { return RectTransform::RectOf(*gameObject()); }
RectTransform* UiBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

void RectTransform::Register(TypeBuilder<RectTransform>& t) {
  t.field<&RectTransform::anchorMin>("anchorMin")
      .field<&RectTransform::anchorMax>("anchorMax")
      .field<&RectTransform::anchoredPosition>("anchoredPosition")
      .field<&RectTransform::sizeDelta>("sizeDelta")
      .field<&RectTransform::pivot>("pivot");
}

}  // namespace engine
