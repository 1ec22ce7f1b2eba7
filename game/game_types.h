#pragma once
namespace game {
/// Registers the engine's, the room service's and every game component type (once per process).
void RegisterGameTypes();
}  // namespace game
