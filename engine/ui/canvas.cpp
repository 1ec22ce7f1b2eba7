/*
 * Answers questions about an object by climbing its parents: which canvas holds or sorts it,
 * whether it is visible, and how canvas groups fade or gate it. Nothing is cached, so each call
 * sees the current hierarchy and switches. The three CanvasGroup queries share ForGroups and
 * differ only in what they do with each group.
 */
#include "engine/ui/canvas.h"

#include "engine/core/world.h"
#include "engine/ui/pointer_router.h"

namespace engine {
namespace {

// Walks the groups from `go` up; `f` returns false to stop early. Disabled groups do nothing.
template <class F> void ForGroups(const GameObject& go, F&& f) {
  for (Transform* t = go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!f(*g)) return;
      // The climb ends after this object, not at once, so other groups on the same object still
      // count. With alpha 0.5 here and 0.5 on the parent the result is 0.25, or 0.5 if this group
      // ignores its parents.
      stop |= g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

Canvas* Canvas::Of(const GameObject& go) { return go.GetComponentInParent<Canvas>(); }

bool Canvas::Visible(const GameObject& go) {
  bool any = false;
  for (Transform* t = go.transform(); t; t = t->parent())
    for (auto* c : t->gameObject()->GetComponents<Canvas>()) {
      if (!c->enabled()) return false;
      any = true;
    }
  return any;
}

Canvas* Canvas::SortingCanvas(const GameObject& go) {
  Canvas* top = nullptr;
  for (Transform* t = go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
      if (c->overrideSorting) return c;
      top = c;
    }
  return top;
}

void Canvas::Awake() { PointerRouter::Ensure(world()); }

void Canvas::Register(TypeBuilder<Canvas>& t) {
  t.field<&Canvas::sortingOrder>("sortingOrder").field<&Canvas::overrideSorting>("overrideSorting");
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  // The single `=` is meant: it stores the switch and returns it, so the first group that says no
  // ends the walk. With no groups the answer stays true.
  ForGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1.f;
  ForGroups(go, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

void CanvasGroup::Register(TypeBuilder<CanvasGroup>& t) {
  t.field<&CanvasGroup::alpha>("alpha")
      .field<&CanvasGroup::interactable>("interactable")
      .field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
      .field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups");
}

}  // namespace engine
