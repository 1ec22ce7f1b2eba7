#pragma once
// The on-screen chat toggle: showing the chat hides the buttons around it and swaps the chat
// button for its closing twin.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class GameObject;
}

namespace game {

class ChatPanel : public engine::Component {
 public:
  /// The chat's panel; its canvas group shows or hides it (content).
  engine::Handle<engine::GameObject> ChatsPanel;
  /// The buttons hidden while the chat is shown (content).
  engine::Handle<engine::GameObject> buttonPause, buttonQuestion, chat1, voiceButton;
  /// The button shown only while the chat is (content).
  engine::Handle<engine::GameObject> chat2;

  /// Shows the chat: panel alpha 1, the other buttons off, chat2 on.
  void chatOn();
  /// Hides the chat: panel alpha 0, the other buttons on, chat2 off.
  void chatOff();

  static void Register(engine::TypeBuilder<ChatPanel>& t);

 private:
  void Show(bool on);
};

}  // namespace game
