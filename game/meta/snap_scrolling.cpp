/*
 * Each frame Update measures how far every item lies from the centre, remembers the nearest and,
 * unless a drag is on, eases the panel towards it. Start must run first, since it measures the
 * spacing that turns an item number into a panel position. StartDrag and EndDrag only flip the
 * flag that holds the easing back.
 */
#include "game/meta/snap_scrolling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
engine::RectTransform* RectOf(const engine::Handle<engine::GameObject>& go) {
  return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

void SnapScrolling::Start() {
  distance.assign(bttn.size(), 0.f);
  engine::RectTransform* first = bttn.size() > 0 ? RectOf(bttn[0]) : nullptr;
  engine::RectTransform* second = bttn.size() > 1 ? RectOf(bttn[1]) : nullptr;
  // A list of one item has no spacing: it stays where it is.
  if (first && second)
    bttnDistance = static_cast<std::int32_t>(std::fabs(second->anchoredPosition.x - first->anchoredPosition.x));
}

void SnapScrolling::Update() {
  if (!center || bttn.empty()) return;
  distance.resize(bttn.size(), 0.f);
  const float centerX = center->position().x;
  float nearest = 0.f;
  bool any = false;
  for (std::size_t k = 0; k < bttn.size(); ++k) {
    engine::RectTransform* item = RectOf(bttn[k]);
    // An item without a rectangle cannot be chosen; if none has one, minButtonNum keeps its last
    // value.
    if (!item) continue;
    distance[k] = std::fabs(centerX - item->position().x);
    if (!any || distance[k] <= nearest) {
      nearest = distance[k];
      minButtonNum = static_cast<std::int32_t>(k);
      any = true;
    }
  }
  // The panel moves left to bring later items in: with a spacing of 300, item 2 needs x = -600.
  // This takes item 0 to be centred at x = 0.
  if (!dragging) LerpToBttn(-(bttnDistance * minButtonNum));
}

void SnapScrolling::LerpToBttn(int position) {
  if (!panel) return;
  // The clamp prevents overshoot in long frames. At 0.02 s the step is 0.2 of the remaining way,
  // so from 0 towards -300 x becomes -60; from 0.1 s up it lands on the target.
  const float t = std::clamp(world().time().deltaTime * 10.f, 0.f, 1.f);
  float& x = panel->anchoredPosition.x;
  x = x + (static_cast<float>(position) - x) * t;
}

void SnapScrolling::Register(engine::TypeBuilder<SnapScrolling>& t) {
  t.field<&SnapScrolling::panel>("panel")
      .field<&SnapScrolling::bttn>("bttn")
      .field<&SnapScrolling::center>("center")
      .field<&SnapScrolling::distance>("distance", engine::kState)
      .field<&SnapScrolling::dragging>("dragging", engine::kState)
      .field<&SnapScrolling::bttnDistance>("bttnDistance", engine::kState)
      .field<&SnapScrolling::minButtonNum>("minButtonNum", engine::kState)
      .method<&SnapScrolling::StartDrag>("StartDrag")
      .method<&SnapScrolling::EndDrag>("EndDrag")
      .method<&SnapScrolling::LerpToBttn>("LerpToBttn");
}

void SnapScrolling2::Register(engine::TypeBuilder<SnapScrolling2>& t) { t.base<SnapScrolling>(); }

}  // namespace game
