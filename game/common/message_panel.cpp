/*
 * Plays a timed message on a panel as a coroutine. Each step resolves the panel handle again and
 * does nothing when it gives null, so the sequence needs no panel to run to its end.
 */
#include "game/common/message_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/media/animator.h"
#include "engine/media/highlight.h"
#include "engine/ui/canvas.h"

namespace game {

namespace {

void PlayPanelState(const engine::Handle<engine::GameObject>& panel, const std::string& state) {
  engine::GameObject* go = panel.get();
  if (!go) return;
  if (auto* anim = go->GetComponent<engine::Animator>()) anim->Play(state);
  // Runs for both states, so the splash accompanies the closing as well as the opening.
  if (auto* brush = go->GetComponent<engine::BrushSplash>(); brush && brush->brushAnimator) brush->PlaySplash();
}

}  // namespace

// Nothing draws the animator's states, so a panel with a canvas group is seen only from
// "Panel In" until it has closed.
void ShowPanel(const engine::Handle<engine::GameObject>& panel, bool shown) {
  if (engine::GameObject* go = panel.get())
    if (auto* group = go->GetComponent<engine::CanvasGroup>()) group->alpha = shown ? 1.f : 0.f;
}

engine::Coroutine ShowMessagePanel(engine::Handle<engine::GameObject> panel) {
  // Alpha rises before "Panel In" and falls only after the closing wait, keeping the panel visible
  // for 3 + 2 = 5 seconds.
  ShowPanel(panel, true);
  PlayPanelState(panel, "Panel In");
  co_await engine::WaitForSeconds(kMessagePanelShown);
  PlayPanelState(panel, "Panel Out");
  co_await engine::WaitForSeconds(kMessagePanelClosing);
  ShowPanel(panel, false);
}

void StartMessagePanel(engine::Handle<engine::GameObject> panel, engine::Component& fallback) {
  engine::GameObject* go = panel.get();
  // The runner is chosen once, at the start; a null panel also ends up on the fallback.
  auto* runner = go ? go->GetComponent<engine::Animator>() : nullptr;
  if (runner)
    runner->StartCoroutine(ShowMessagePanel(panel));
  else
    fallback.StartCoroutine(ShowMessagePanel(panel));
}

}  // namespace game
