#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace npc {
/// Registers the NPC package's component types (platform/npc/).
void RegisterNpcTypes(engine::TypeRegistry& r);
}  // namespace npc
