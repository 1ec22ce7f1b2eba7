#pragma once
// The timed message panel: "Panel In" (with the brush splash when the panel has one), 3 seconds,
// "Panel Out" (and the splash again), 2 seconds. Run it on the showing component:
//   StartCoroutine(ShowMessagePanel(_message));
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace engine {
class Component;
class GameObject;
}

namespace game {

/// Seconds the panel stays in, and the time its closing takes.
inline constexpr float kMessagePanelShown = 3.f;
inline constexpr float kMessagePanelClosing = 2.f;

/// The panel sequence on `panel`'s animator; a missing panel or animator skips those steps. A
/// panel with a canvas group is shown (alpha 1) from "Panel In" until it has closed (alpha 0).
engine::Coroutine ShowMessagePanel(engine::Handle<engine::GameObject> panel);

/// Runs ShowMessagePanel on the panel's own animator, so the showing component going away
/// mid-message does not leave the panel on screen; on `fallback` when the panel has none.
void StartMessagePanel(engine::Handle<engine::GameObject> panel, engine::Component& fallback);

}  // namespace game
