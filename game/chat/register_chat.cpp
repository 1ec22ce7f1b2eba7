// Every component type of game/chat/; a new component of this folder is added here only.
#include "game/chat/register_chat.h"

#include "engine/core/reflection.h"
#include "game/chat/chat_manager.h"
#include "game/chat/chat_panel.h"

namespace game {

void RegisterChatTypes(engine::TypeRegistry& r) {
  r.Add<ChatManager>("ChatManager");
  r.Add<ChatPanel>("ChatPanel");
}

}  // namespace game
