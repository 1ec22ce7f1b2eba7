// Component types of game/chat/ (none yet); a new component of this folder is added here only.
#include "game/chat/register_chat.h"

namespace game {

void RegisterChatTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
