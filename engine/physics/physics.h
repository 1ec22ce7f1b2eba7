#pragma once
// Scene queries the game uses: ray casts and line casts with a maximum length and a layer mask.
// Rays hit triggers, skip disabled colliders and inactive objects, and never hit a collider
// that contains their origin.
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

class World;

namespace Physics {
inline constexpr float kInfinity = 1e30f;
/// The nearest hit along `direction` (normalised here) within `maxDistance`.
std::optional<RaycastHit> Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers);
/// A ray's nearest hit; bool form for callers that keep the hit in an out parameter.
bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
/// Every collider the ray meets, nearest first.
std::vector<RaycastHit> RaycastAll(World& world, Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers);
/// The first hit on the segment from `start` to `end`.
std::optional<RaycastHit> Linecast(World& world, Vector3 start, Vector3 end, int layerMask = kDefaultRaycastLayers);
/// Gravity of the world's physics.
Vector3 gravity(World& world);
void set_gravity(World& world, Vector3 g);
}  // namespace Physics

}  // namespace engine
