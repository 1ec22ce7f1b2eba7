#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the meta-game (game/meta/).
void RegisterMetaTypes(engine::TypeRegistry& r);
}  // namespace game
