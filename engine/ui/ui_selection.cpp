/*
 * Keeps one selected object per world in the world's shared data and reports changes to the UI
 * components involved. Selecting the same object again runs no callbacks.
 */
#include "engine/ui/ui_selection.h"

#include "engine/core/world.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

void UiSelection::Set(World& world, GameObject* go) {
  auto& sel = world.Shared<UiSelection>();
  GameObject* old = sel.selected.get();
  if (old == go) return;
  // Stored before the callbacks, so a handler that calls Get already sees the new selection.
  sel.selected = go;
  if (old)
    for (auto* b : old->GetComponents<UiBehaviour>()) b->OnDeselect();
  if (go)
    for (auto* b : go->GetComponents<UiBehaviour>()) b->OnSelect();
}

GameObject* UiSelection::Get(World& world) { return world.Shared<UiSelection>().selected.get(); }

}  // namespace engine
