/*
 * Both handlers go through Show, which drives the panel and the surrounding buttons from one flag,
 * so they change together. No state is kept, and repeating a call sets the same values again.
 */
#include "game/chat/chat_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace game {

void ChatPanel::chatOn() { Show(true); }
void ChatPanel::chatOff() { Show(false); }

void ChatPanel::Show(bool on) {
  if (ChatsPanel)
    if (auto* group = ChatsPanel->GetComponent<engine::CanvasGroup>()) {
      // The panel object itself stays active; only its canvas group changes.
      group->alpha = on ? 1.f : 0.f;
      // An invisible chat must not swallow the touches meant for the controls under it.
      group->blocksRaycasts = on;
    }
  // These four take the opposite state to the panel, and an unset handle is skipped without
  // affecting the others.
  for (engine::GameObject* go : {buttonPause.get(), buttonQuestion.get(), chat1.get(), voiceButton.get()})
    if (go) go->SetActive(!on);
  if (chat2) chat2->SetActive(on);
}

void ChatPanel::Register(engine::TypeBuilder<ChatPanel>& t) {
  t.field<&ChatPanel::ChatsPanel>("ChatsPanel", engine::kRequiredRef)
      .field<&ChatPanel::buttonPause>("buttonPause", engine::kRequiredRef)
      .field<&ChatPanel::buttonQuestion>("buttonQuestion", engine::kRequiredRef)
      .field<&ChatPanel::chat1>("chat1", engine::kRequiredRef)
      .field<&ChatPanel::chat2>("chat2", engine::kRequiredRef)
      .field<&ChatPanel::voiceButton>("voiceButton", engine::kRequiredRef)
      .method<&ChatPanel::chatOn>("chatOn")
      .method<&ChatPanel::chatOff>("chatOff");
}

}  // namespace game
