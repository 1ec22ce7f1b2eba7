#pragma once
// The local player character: the object tagged "Player" whose network view this client owns.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

/// The tag every character root carries.
inline constexpr const char* kPlayerTag = "Player";

/// The first active object tagged "Player" whose network view is mine, or null.
engine::GameObject* FindLocalPlayer(engine::World& world);

}  // namespace game
