#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace npc {
/// Registers the NPC package's component types (platform/npc/) but MonsterAgent, which the game
/// registers as its subclass carrying the damage calls.
void RegisterNpcTypes(engine::TypeRegistry& r);
}  // namespace npc
