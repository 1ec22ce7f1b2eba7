#pragma once
// The character's IK pose for other clients: the three rig layers' weights and the hand IK
// target's world pose, streamed by the owner and applied by the copies.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace engine {
class Rig;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class SyncPlayers : public engine::Component, public net::StreamCallback {
 public:
  engine::Handle<engine::Rig> _rig1, _rig2, _rig3;
  engine::Handle<engine::Transform> _handIK;

  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<SyncPlayers>& t);
};

/// Holds a reference to a hand's network view; nothing more.
class HandNetChecker : public engine::Component {
 public:
  engine::Handle<net::NetworkView> PV;
  static void Register(engine::TypeBuilder<HandNetChecker>& t);
};

}  // namespace game
