#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of menus and scene flow (game/frontend/).
void RegisterFrontendTypes(engine::TypeRegistry& r);
}  // namespace game
