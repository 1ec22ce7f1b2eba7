#include "game/common/message_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/media/animator.h"
#include "engine/media/highlight.h"

namespace game {

namespace {

void PlayPanelState(const engine::Handle<engine::GameObject>& panel, const std::string& state) {
  engine::GameObject* go = panel.get();
  if (!go) return;
  if (auto* anim = go->GetComponent<engine::Animator>()) anim->Play(state);
  if (auto* brush = go->GetComponent<engine::BrushSplash>(); brush && brush->brushAnimator) brush->PlaySplash();
}

}  // namespace

engine::Coroutine ShowMessagePanel(engine::Handle<engine::GameObject> panel) {
  PlayPanelState(panel, "Panel In");
  co_await engine::WaitForSeconds(kMessagePanelShown);
  PlayPanelState(panel, "Panel Out");
  co_await engine::WaitForSeconds(kMessagePanelClosing);
}

}  // namespace game
