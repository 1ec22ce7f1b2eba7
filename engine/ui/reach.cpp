/*
 * Tries the controls a player could use with a raycast at their turned centre and lists those
 * whose press would land elsewhere. It only asks PointerRouter who would take the press, so no
 * pointer event is sent.
 */
#include "engine/ui/reach.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_turn.h"
#include "engine/ui/selectable.h"

namespace engine {

std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

std::vector<CoveredControl> FindCoveredControls(World& world) {
  std::vector<CoveredControl> out;
  PointerRouter& router = PointerRouter::Ensure(world);
  for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
    GameObject& go = *s->gameObject();
    if (!s->isActiveAndEnabled() || !s->IsInteractable() || !Canvas::Visible(go) || !CanvasGroup::AllowsRaycasts(go) ||
        CanvasGroup::EffectiveAlpha(go) <= 0.f)
      continue;
    Vector2 centre = ScreenTurn::Of(go).Apply(RectTransform::RectOf(go).center());
    GameObject* hit = router.Raycast(centre);
    // As a press does: the nearest taker of the press, else of the click.
    GameObject* handler = hit ? PointerRouter::FindHandler(hit, kPointerDown) : nullptr;
    if (hit && !handler) handler = PointerRouter::FindHandler(hit, kPointerClick);
    // A hit on a child that takes no press, such as a button's label, climbs to the control and so
    // counts as reaching it.
    if (handler == &go) continue;
    // With a hit but no handler, the cover is the hit element itself; it is empty when the raycast
    // finds nothing.
    out.push_back({PathOf(go), handler ? PathOf(*handler) : hit ? PathOf(*hit) : std::string(), centre});
  }
  return out;
}

}  // namespace engine
