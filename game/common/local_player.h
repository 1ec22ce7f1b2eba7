#pragma once
// The local player character: the object tagged "Player" whose network view this client owns.
namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

namespace game {

/// The tag every character root carries.
inline constexpr const char* kPlayerTag = "Player";

/// The first active object tagged "Player" whose network view is mine, or null.
engine::GameObject* FindLocalPlayer(engine::World& world);

/// Whether `c` sits on an object this client controls: the nearest network view on it or above
/// it is mine, or there is none (a scene object of this client alone). Components that read the
/// local touch controls act only where this holds, never on other players' copies.
bool IsOwnedHere(const engine::Component& c);

}  // namespace game
