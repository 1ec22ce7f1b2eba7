#pragma once
// Two small carry components: WeaponPick (keyboard: E takes the object in front of the view,
// G drops it; its pose is streamed) and pickup (a tap moves the object to "Destination").
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/room_callbacks.h"

namespace engine {
class Rig;
class Transform;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class WeaponPick : public engine::Component, public net::StreamCallback {
 public:
  engine::Handle<engine::Transform> equipPosition;
  /// Reach of the grab check along the view, metres.
  float distance = 10.f;
  engine::Handle<engine::GameObject> currentWeapon, wp;
  /// The pose last written (owner) or read (others); the others do not apply it.
  engine::Vector3 realPosition;
  engine::Quaternion realRotation = engine::Quaternion::identity();
  engine::Handle<engine::Rig> rig;
  float pointSpeed = 200.f;
  engine::Handle<engine::GameObject> camera;
  engine::Handle<engine::Transform> cameraa;
  int targetValue = 0;
  engine::Handle<net::NetworkView> PV;
  bool canGrab = false;
  engine::Handle<engine::GameObject> button, buttonoff;

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Finds the rig on "CameraRig" and the transform of "Destination".
  void LaunchProjectile();
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<WeaponPick>& t);

 private:
  void StorePose();
  void CheckGrab();
  void PickUp();
  void Drop();
};

class pickup : public engine::Component {
 public:
  engine::Handle<engine::Transform> theDest;
  void OnMouseDown() override;
  static void Register(engine::TypeBuilder<pickup>& t);
};

}  // namespace game
