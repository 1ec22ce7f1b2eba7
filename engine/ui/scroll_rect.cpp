/*
 * Scrolls by shifting the content's anchoredPosition and reports which pointer events an
 * EventTrigger takes. Positions are compared as screen rectangles, and since a shift of
 * anchoredPosition moves the rectangle by the same number of pixels, the differences can be added
 * directly. A drag passes through OnBeginDrag, OnDrag with Clamp, and OnEndDrag, with dragging_ as
 * the gate between them.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace engine {

Rect ScrollRect::ViewRect() const { return viewport ? viewport->screenRect() : screenRect(); }

void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  if (!c || movementType != ScrollMovement::Clamped) return;
  Rect v = ViewRect(), r = c->screenRect();
  if (horizontal) {
    // Content that fits is pinned to the left edge; otherwise a gap on either side is closed. With
    // a view from 0 to 300 and content 500 wide at -250, the right edge is at 250, so the content
    // moves by 50 to -200.
    if (r.width <= v.width) c->anchoredPosition.x += v.x - r.x;
    else if (r.x > v.x) c->anchoredPosition.x += v.x - r.x;
    else if (r.x + r.width < v.x + v.width) c->anchoredPosition.x += v.x + v.width - r.x - r.width;
  }
  if (vertical) {
    // Tops are compared because y grows upwards and short content is pinned to the top, not to the
    // bottom.
    float rTop = r.y + r.height, vTop = v.y + v.height;
    if (r.height <= v.height) c->anchoredPosition.y += vTop - rTop;
    else if (rTop < vTop) c->anchoredPosition.y += vTop - rTop;
    else if (r.y > v.y) c->anchoredPosition.y += v.y - r.y;
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.get();
  if (!c) return {};
  Rect v = ViewRect(), r = c->screenRect();
  Vector2 n;
  // The hidden part on the left over the total excess: content 500 wide at -50 in a 300 view gives
  // 50 / 200 = 0.25. The width test also prevents a division by zero.
  if (r.width > v.width) n.x = std::clamp((v.x - r.x) / (r.width - v.width), 0.f, 1.f);
  if (r.height > v.height) n.y = std::clamp((v.y - r.y) / (r.height - v.height), 0.f, 1.f);
  return n;
}

void ScrollRect::set_normalizedPosition(Vector2 n) {
  RectTransform* c = content.get();
  if (!c) return;
  Rect v = ViewRect(), r = c->screenRect();
  // The inverse of the getter: 0.25 with an excess of 200 asks for x at -50. Clamping n keeps the
  // view covered, so Clamp is not needed. An axis that fits is left alone, and the event runs even
  // if nothing moved.
  if (r.width > v.width) c->anchoredPosition.x += (v.x - std::clamp(n.x, 0.f, 1.f) * (r.width - v.width)) - r.x;
  if (r.height > v.height) c->anchoredPosition.y += (v.y - std::clamp(n.y, 0.f, 1.f) * (r.height - v.height)) - r.y;
  onValueChanged.Invoke();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  // Drags that did not begin with the left button, or were cut off by OnDisable, are ignored here.
  if (!dragging_ || !c) return;
  if (horizontal) c->anchoredPosition.x += e.delta.x;
  if (vertical) c->anchoredPosition.y += e.delta.y;
  // Clamped before the event, so listeners read the final position.
  Clamp();
  onValueChanged.Invoke();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// The setter of "dragging" discards its value, so the state can be read by name but not changed
// that way.
void ScrollRect::Register(TypeBuilder<ScrollRect>& t) {
  t.field<&ScrollRect::content>("content")
      .field<&ScrollRect::viewport>("viewport")
      .field<&ScrollRect::horizontal>("horizontal")
      .field<&ScrollRect::vertical>("vertical")
      .field<&ScrollRect::movementType>("movementType")
      .field<&ScrollRect::onValueChanged>("onValueChanged")
      .property<bool>("dragging", [](const ScrollRect& s) { return s.dragging(); }, [](ScrollRect&, bool) {}, kState);
}

unsigned EventTrigger::handledPointerEvents() const {
  unsigned m = 0;
  // Rebuilt on each call, so a listener added at run time counts from the next lookup. An event
  // with neither kind of binding leaves its bit clear, and FindHandler then looks further up for
  // it.
  auto add = [&m](const UiEvent<>& ev, unsigned bit) {
    if (!ev.persistent.empty() || ev.listenerCount()) m |= bit;
  };
  add(pointerDown, kPointerDown);
  add(pointerUp, kPointerUp);
  add(pointerClick, kPointerClick);
  add(beginDrag, kBeginDrag);
  add(drag, kDrag);
  add(endDrag, kEndDrag);
  return m;
}

void EventTrigger::Register(TypeBuilder<EventTrigger>& t) {
  t.field<&EventTrigger::pointerDown>("pointerDown")
      .field<&EventTrigger::pointerUp>("pointerUp")
      .field<&EventTrigger::pointerClick>("pointerClick")
      .field<&EventTrigger::beginDrag>("beginDrag")
      .field<&EventTrigger::drag>("drag")
      .field<&EventTrigger::endDrag>("endDrag");
}

}  // namespace engine
