#pragma once
// Other players' bodies and interfaces go onto layer 4 on this client, so the level's cameras
// can show or hide them apart from the local character.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_types.h"

namespace engine {
class GameObject;
class RigBuilder;
class Transform;
class TwoBoneIKConstraint;
}  // namespace engine

namespace game {

class PlayerVisability : public engine::Component {
 public:
  /// Layer 4: remote players' visible parts.
  static constexpr int kRemoteLayer = 4;
  int _layer = 0;
  std::vector<engine::Handle<engine::GameObject>> _renderComponents;
  engine::Handle<engine::GameObject> _canvas;

  void Start() override;
  /// Hides this character (or shows it again) on every client of the room: the whole body
  /// with its presence, so no monster, wherever it runs, sees, chases or bites it meanwhile.
  /// Only the owner's client may; a copy already in that state sends nothing.
  void SetHidden(bool hidden, net::RemoteTarget target = net::RemoteTarget::All);
  /// Whether this character is hidden.
  bool hidden() const;
  /// Remote call "HideRPC": every copy of the character goes (or comes back).
  void HideRPC(bool hidden);
  static void Register(engine::TypeBuilder<PlayerVisability>& t);
};

/// Wires the left hand's IK to the object named "rightHand" and rebuilds the rig.
/// (Scenes know it as "rigsearch".)
class LeftHandRigWiring : public engine::Component {
 public:
  engine::Handle<engine::TwoBoneIKConstraint> leftHandIk;
  engine::Handle<engine::RigBuilder> rigBuilder;
  engine::Handle<engine::Transform> camtarget;

  void Start() override;
  static void Register(engine::TypeBuilder<LeftHandRigWiring>& t);
};
/// The design's name for it, which scenes and templates also use.
using rigsearch = LeftHandRigWiring;

}  // namespace game
