#pragma once
// Whether a character's body stands on something solid: short rays down from its capsule.
namespace engine {
class CapsuleCollider;
class Transform;
class World;
}  // namespace engine

namespace game {

/// How far below the capsule's bottom a floor still counts as under the feet, in metres.
inline constexpr float kGroundSkin = 0.15f;

/// True when a solid collider that is not part of `root` lies within kGroundSkin under the
/// capsule (its centre or a point near its rim); without a capsule, under `root` itself.
bool StandsOnGround(engine::World& world, const engine::Transform& root, const engine::CapsuleCollider* capsule);

}  // namespace game
