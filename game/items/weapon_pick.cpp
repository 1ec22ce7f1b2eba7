/*
 * Lets the owner of a networked object grab what the main camera looks at. Each frame Update
 * stores the pose, CheckGrab casts a ray and sets `canGrab` and `wp`, and the key presses lead to
 * PickUp or Drop, which switch physics settings on both this object and the held one. The equip
 * point is looked up by name one second after Start, and PickUp does nothing while it is unset.
 * The pickup component is separate: it reacts to a mouse press and shares no state with
 * WeaponPick.
 */
#include "game/items/weapon_pick.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void WeaponPick::Awake() { PV = GetComponent<net::NetworkView>(); }

void WeaponPick::Start() {
  Show(button, false);
  Show(buttonoff, false);
  Invoke<&WeaponPick::LaunchProjectile>(1.f);
}

// Despite its name this only looks up scene objects. An object that is found replaces the handle
// set in content; one that is missing leaves the handle alone.
void WeaponPick::LaunchProjectile() {
  if (engine::GameObject* r = world().Find("CameraRig")) rig = r->GetComponent<engine::Rig>();
  if (engine::GameObject* d = world().Find("Destination")) equipPosition = d->transform();
}

void WeaponPick::StorePose() {
  realPosition = transform()->position();
  realRotation = transform()->rotation();
}

void WeaponPick::Update() {
  // Without a NetworkView, or on a client that does not own it, no input is read and no prompt is
  // changed.
  if (!PV || !PV->IsMine()) return;
  StorePose();
  CheckGrab();
  const engine::Input& in = world().input();
  if (canGrab) {
    Show(button, true);
    if (in.GetKeyDown(engine::KeyCode::E)) {
      // The old object must be dropped before PickUp overwrites `currentWeapon`, or it would stay
      // kinematic and a trigger with nothing left pointing to it.
      if (currentWeapon) Drop();
      PickUp();
      // PickUp moves this object, so the pose stored at the top of the frame is out of date and is
      // taken again.
      StorePose();
    }
  }
  if (currentWeapon) {
    Show(buttonoff, true);
    if (in.GetKeyDown(engine::KeyCode::G)) {
      Drop();
      StorePose();
    }
  }
}

void WeaponPick::CheckGrab() {
  if (engine::Camera* cam = engine::Camera::main(world())) {
    auto hit = engine::Physics::Raycast(world(), cam->transform()->position(), cam->transform()->forward(), distance);
    if (!hit) {
      canGrab = false;
    } else if (hit->gameObject->CompareTag("CanGrab")) {
      canGrab = true;
      wp = hit->gameObject;
    }
  }
  // The grab prompt is hidden on each check and shown again by Update while `canGrab` holds, so
  // CheckGrab has to run before that test.
  Show(button, false);
}

void WeaponPick::PickUp() {
  if (!equipPosition || !wp) return;
  // This component's own object moves to the equip point too, not just the grabbed one.
  transform()->SetPositionAndRotation(equipPosition->position(), equipPosition->rotation());
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->constraints = engine::kFreezePositionY | engine::kFreezeRotationY;
    body->useGravity = false;
  }
  Show(buttonoff, true);
  // The tag decides what CheckGrab accepts. Taking "CanGrab" off this object keeps the ray from
  // offering it during a carry, and Drop puts the tag back.
  if (camera) camera->set_tag("Cameraoff");
  currentWeapon = wp;
  currentWeapon->transform()->set_position(equipPosition->position());
  currentWeapon->transform()->set_localEulerAngles({0, 0, 0});
  // Kinematic keeps forces and gravity from pulling the held object away, and a trigger box does
  // not push against what it touches.
  if (auto* body = currentWeapon->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
  if (auto* box = currentWeapon->GetComponent<engine::BoxCollider>()) box->isTrigger = true;
}

// Undoes the physics changes of PickUp with fixed values, not remembered ones: all constraints are
// cleared and gravity is turned on, whatever was set before the grab. A held object destroyed in
// the meantime leaves an empty handle, and its part is skipped.
void WeaponPick::Drop() {
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->constraints = engine::kConstraintsNone;
    body->useGravity = true;
  }
  Show(buttonoff, false);
  if (camera) camera->set_tag("CanGrab");
  if (currentWeapon) {
    currentWeapon->transform()->SetParent(nullptr);
    if (auto* box = currentWeapon->GetComponent<engine::BoxCollider>()) box->isTrigger = false;
    if (auto* body = currentWeapon->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
  }
  currentWeapon = nullptr;
}

// Position goes before rotation, and the reader below must take them in the same order.
void WeaponPick::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
}

void WeaponPick::OnSerializeView(net::StreamReader& stream) {
  // Received but not applied to the object.
  stream.Read(realPosition);
  stream.Read(realRotation);
}

void pickup::OnMouseDown() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->useGravity = false;
  // The position comes from `theDest`, but the parent is the object found by the name
  // "Destination". The two are independent, and either step is skipped when its object is missing.
  if (theDest) transform()->set_position(theDest->position());
  if (engine::GameObject* dest = world().Find("Destination")) transform()->SetParent(dest->transform());
}

void WeaponPick::Register(engine::TypeBuilder<WeaponPick>& t) {
  using engine::kDump;
  t.field<&WeaponPick::equipPosition>("equipPosition")
      .field<&WeaponPick::distance>("distance")
      .field<&WeaponPick::currentWeapon>("currentWeapon", kDump)
      .field<&WeaponPick::wp>("wp", kDump)
      .field<&WeaponPick::realPosition>("realPosition", kDump)
      .field<&WeaponPick::realRotation>("realRotation", kDump)
      .field<&WeaponPick::rig>("rig")
      .field<&WeaponPick::pointSpeed>("pointSpeed")
      .field<&WeaponPick::camera>("camera")
      .field<&WeaponPick::cameraa>("cameraa")
      .field<&WeaponPick::targetValue>("targetValue")
      .field<&WeaponPick::PV>("PV", kDump)
      .field<&WeaponPick::canGrab>("canGrab", kDump)
      .field<&WeaponPick::button>("button")
      .field<&WeaponPick::buttonoff>("buttonoff")
      .method<&WeaponPick::LaunchProjectile>("LaunchProjectile");
}

void pickup::Register(engine::TypeBuilder<pickup>& t) { t.field<&pickup::theDest>("theDest"); }

}  // namespace game
