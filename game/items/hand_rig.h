#pragma once
// A character's arm rig as the held item finds it: the object tagged "HandTarget" (the hand's
// IK target), its parent's two-bone constraint (whose tip is the hand bone), the rig above that,
// and the character three levels above the target.
namespace engine {
class GameObject;
class Rig;
class Transform;
class TwoBoneIKConstraint;
class World;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

inline constexpr const char* kHandTargetTag = "HandTarget";

struct HandRig {
  engine::Transform* target = nullptr;
  engine::TwoBoneIKConstraint* constraint = nullptr;
  engine::Rig* rig = nullptr;
  engine::GameObject* character = nullptr;
  /// The hand bone (the constraint's tip); null when the constraint names none.
  engine::Transform* hand() const;
  /// The character's network view; null when it has none.
  net::NetworkView* view() const;
};

/// The rig around one hand target; false when the hierarchy is not as described.
bool HandRigOf(engine::GameObject& handTarget, HandRig& out);
/// The rig of the character this client owns.
bool FindLocalHandRig(engine::World& world, HandRig& out);
/// The rig of the character whose network view has id `viewId`.
bool FindHandRigOfView(engine::World& world, int viewId, HandRig& out);

}  // namespace game
