#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the lobby and chat (game/chat/).
void RegisterChatTypes(engine::TypeRegistry& r);
}  // namespace game
