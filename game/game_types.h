#pragma once
#include <string>
#include <vector>
namespace game {
/// Registers the engine's, the room service's and every game component type (once per process).
void RegisterGameTypes();
/// The names the game itself registers (its components and records; not the engine's, the
/// network's or a test program's own).
std::vector<std::string> GameTypeNames();
}  // namespace game
