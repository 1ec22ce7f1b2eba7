#pragma once
// The grab manager on a player character: a tap on the free camera device ("CameraDevice",
// tag "CanGrab") or flashlight ("flashlight", tag "CanLight") takes it into this player's hand
// on every client. Three members of one family differ only in the table of GrabStyle (and the names
// their claims register under).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/common/pref_key.h"

namespace engine {
class Rig;
}

namespace game {

/// What tells the three grab managers apart.
struct GrabStyle {
  const prefs::IntKey* creationMarker;
  bool writesCame1;
  float cameraRayLength;
  bool claimBuffered;
  const prefs::IntKey* pickUpMarker;
};

class GrabManagerBase : public engine::Component {
 public:
  /// Ray length of the flashlight's tap test.
  static constexpr float kLightRayLength = 3.1f;

  /// The player carries one of the two objects.
  bool Equip = false;
  /// The arm rigs posing the hand for the device and for the flashlight.
  engine::Handle<engine::Rig> rig, rigLight;
  /// Where each object hangs while carried, the first-person objects a pickup switches into
  /// the carried state, and what the local client shows while carrying.
  engine::Handle<engine::GameObject> HoldPosition, currentWeapon, HoldPositionLight, currentWeaponLight;
  engine::Handle<engine::GameObject> CameraPosLight, CameraPos;
  /// The camera device and the flashlight, found by name at creation.
  engine::Handle<engine::GameObject> cam1, spotlight;

  explicit GrabManagerBase(const GrabStyle& style) : style_(style) {}
  const GrabStyle& style() const { return style_; }

  void Start() override;
  void Update() override;
  /// The local side of taking the camera device / the flashlight.
  void PickUp();
  void PickUpFlash();
  /// Attaches the object with view `id` to this player (only the device / the flashlight).
  void ClaimWeapon(int id);
  void ClaimLight(int id);

 protected:
  template <class T> static void RegisterCommon(engine::TypeBuilder<T>& t);

 private:
  /// Attaches the view's object to `hold` when it is the object named `expected`.
  void Claim(int id, const char* expected, const char* tag, const engine::Handle<engine::GameObject>& hold,
             engine::Rig* armRig);
  const GrabStyle& style_;
};

class GunManager : public GrabManagerBase {
 public:
  GunManager();
  static void Register(engine::TypeBuilder<GunManager>& t);
};

class gunmanager1 : public GrabManagerBase {
 public:
  bool shot1 = true;
  engine::Handle<engine::GameObject> button1, button2, button3;
  gunmanager1();
  static void Register(engine::TypeBuilder<gunmanager1>& t);
};

class gunmanager2 : public GrabManagerBase {
 public:
  gunmanager2();
  static void Register(engine::TypeBuilder<gunmanager2>& t);
};

/// The object the first touch's ray from the main camera meets within `length`, when that
/// touch began this frame; null otherwise.
engine::GameObject* FirstTouchHit(engine::World& w, float length);

/// The carried-state switches on an object: tag, all axes frozen, gravity off, its box
/// collider a trigger, local Euler angles (0, 180, 0).
void MakeCarried(engine::GameObject& go, const std::string& tag);

}  // namespace game
