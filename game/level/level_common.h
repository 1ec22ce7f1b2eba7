#pragma once
// What the level's components share: the local player's collider test, the once-per-device
// place events, and the tap ray from the main camera through touch 0.
#include <optional>
#include <string>

#include "engine/physics/physics_world.h"

namespace engine {
class Collider;
class World;
}  // namespace engine

namespace game {

/// `other` is on an object tagged "Player" whose network view this client owns.
bool IsLocalPlayerCollider(const engine::Collider& other);

/// Logs `eventName` to analytics unless this device already did; its name is the guard key.
/// True when it was logged now.
bool LogOncePerDevice(engine::World& world, const std::string& eventName);

/// When touch 0 has just begun: the nearest hit of the ray from the main camera through it,
/// within `maxDistance` on the layers of `layerMask`. Nothing without a fresh touch or a camera.
std::optional<engine::RaycastHit> TapRay(engine::World& world, float maxDistance, int layerMask);

}  // namespace game
