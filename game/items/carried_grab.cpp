/*
 * Lets a player take the free camera device or flashlight by tapping it. On the owner's client
 * Update casts a ray from the touch, sends a claim carrying the object's view id, and then runs
 * the local pickup. The claim, on each client that receives it, hangs the world object in this
 * player's hand and changes its tag, while the pickup switches what the holder sees and records
 * the carried state in preferences. Equip covers both objects, so a player holding one can't take
 * the other until the drop controller clears it.
 */
#include "game/items/carried_grab.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {
// The float is the reach of the device's tap test; the flashlight's is kLightRayLength for all
// three. With kGunManager1 a device 2.8 away is missed (2.5), while a flashlight at the same
// distance is hit (3.1).
const GrabStyle kGunManager{&prefs::PLAYER1, false, 3.1f, false, &prefs::PickUp1};
const GrabStyle kGunManager1{&prefs::PLAYER2, true, 2.5f, true, &prefs::PickUp3};
const GrabStyle kGunManager2{&prefs::PLAYER3, true, 2.5f, true, &prefs::PickUp2};

bool OwnedHere(const engine::Component& c) {
  auto* view = c.GetComponent<net::NetworkView>();
  return view && view->IsMine();
}

// Without a hold point the object keeps its parent and pose.
void Attach(engine::GameObject& go, const engine::Handle<engine::GameObject>& hold) {
  if (!hold) return;
  go.transform()->SetParent(hold->transform());
  go.transform()->SetPositionAndRotation(hold->transform()->position(), hold->transform()->rotation());
}
}  // namespace

engine::GameObject* FirstTouchHit(engine::World& w, float length) {
  const engine::Input& in = w.input();
  // Began is reported only in the frame the finger lands, so a held finger does not grab or drop
  // again on later frames. The count is tested first because touch 0 exists only when there is at
  // least one.
  if (in.touchCount() < 1 || in.GetTouch(0).phase != engine::TouchPhase::Began) return nullptr;
  engine::Camera* cam = engine::Camera::main(w);
  if (!cam) return nullptr;
  const engine::Ray ray = cam->ScreenPointToRay(in.GetTouch(0).position);
  auto hit = engine::Physics::Raycast(w, ray.origin, ray.direction, length);
  return hit ? hit->gameObject : nullptr;
}

// Meant for the first-person objects set by content. Unlike Claim, it leaves the parent and
// isKinematic alone.
void MakeCarried(engine::GameObject& go, const std::string& tag) {
  go.set_tag(tag);
  if (auto* body = go.GetComponent<engine::Rigidbody>()) {
    body->constraints = engine::kFreezeAll;
    body->useGravity = false;
  }
  if (auto* box = go.GetComponent<engine::BoxCollider>()) box->isTrigger = true;
  go.transform()->set_localEulerAngles({0, 180, 0});
}

GunManager::GunManager() : GrabManagerBase(kGunManager) {}
gunmanager1::gunmanager1() : GrabManagerBase(kGunManager1) {}
gunmanager2::gunmanager2() : GrabManagerBase(kGunManager2) {}

void GrabManagerBase::Start() {
  engine::Preferences& p = world().prefs();
  style_.creationMarker->Set(p, 1);
  if (style_.writesCame1) prefs::Came1.Set(p, 1);
  cam1 = world().Find("CameraDevice");
  // Start runs on the copies of other players' characters as well. Without this check, another
  // player's character appearing would wipe the record of what the local player carries, and a
  // death would then drop nothing.
  if (OwnedHere(*this)) {
    prefs::PickUpCamera.Delete(p);
    prefs::PickUpLight.Delete(p);
  }
  spotlight = world().Find("flashlight");
}

void GrabManagerBase::Update() {
  if (Equip || !OwnedHere(*this)) return;
  // Not null from here on, as OwnedHere has just found it.
  auto* view = GetComponent<net::NetworkView>();
  const auto target = style_.claimBuffered ? net::RemoteTarget::AllBuffered : net::RemoteTarget::All;
  if (engine::GameObject* hit = FirstTouchHit(world(), style_.cameraRayLength); hit && hit->CompareTag("CanGrab")) {
    // The object is named by its view id because a pointer means nothing on another client.
    if (auto* v = hit->GetComponent<net::NetworkView>()) view->Call<&GrabManagerBase::ClaimWeapon>(target, v->viewID());
    PickUp();
  }
  if (engine::GameObject* hit = FirstTouchHit(world(), kLightRayLength); hit && hit->CompareTag("CanLight")) {
    if (auto* v = hit->GetComponent<net::NetworkView>()) view->Call<&GrabManagerBase::ClaimLight>(net::RemoteTarget::All, v->viewID());
    PickUpFlash();
  }
}

// Runs on the receiving clients' copies of the claiming player, so `hold` and `armRig` belong to
// that player's character. An unknown id or an object with another name is logged and changes
// nothing.
void GrabManagerBase::Claim(int id, const char* expected, const char* tag,
                            const engine::Handle<engine::GameObject>& hold, engine::Rig* armRig) {
  net::NetworkView* v = net::Replication::Of(world()).FindView(id);
  // A claim names a view: any other object than the expected one would be pulled into this
  // player's hand.
  if (!v || v->gameObject()->name() != expected) {
    world().log().Warning(name() + ": a claim of view " + std::to_string(id) + " that is not the " + expected);
    return;
  }
  engine::GameObject& go = *v->gameObject();
  if (auto* box = go.GetComponent<engine::BoxCollider>()) box->isTrigger = true;
  // Dropping the free tag keeps other players' tap tests from taking the object; the new one is
  // what DropBase::Update looks for.
  go.set_tag(tag);
  Attach(go, hold);
  if (auto* body = go.GetComponent<engine::Rigidbody>()) {
    body->constraints = engine::kFreezeAll;
    body->useGravity = false;
    body->isKinematic = true;
  }
  // Has to follow Attach, which sets the rotation to that of the hold point and would overwrite
  // this. Once parented, the object ends up turned half a circle about y from the hold point.
  go.transform()->set_localEulerAngles({0, 180, 0});
  if (armRig) armRig->weight = 1.f;
}

// The expected names are the ones Start looks up, and each object gets its own tag, hold point and
// arm rig.
void GrabManagerBase::ClaimWeapon(int id) { Claim(id, "CameraDevice", "DropGrab", HoldPosition, rig.get()); }
void GrabManagerBase::ClaimLight(int id) { Claim(id, "flashlight", "DropLight", HoldPositionLight, rigLight.get()); }

// Holder's side only. PickUpCamera set to 1 is what DropCamDie tests at death, and the paired
// DropCam deletes both keys. The world device is hidden here and CameraPos shown in its place;
// DropCam swaps them back.
void GrabManagerBase::PickUp() {
  engine::Preferences& p = world().prefs();
  style_.pickUpMarker->Set(p, 1);
  prefs::PickUpCamera.Set(p, 1);
  if (cam1) cam1->SetActive(false);
  if (CameraPos) CameraPos->SetActive(true);
  if (currentWeapon) MakeCarried(*currentWeapon, "DropGrab");
  if (cam1) cam1->set_layer(world().NameToLayer("PlayerChar"));
  Equip = true;
}

// Sets no pickUpMarker, as that key belongs to the device; DropL accordingly deletes PickUpLight
// alone.
void GrabManagerBase::PickUpFlash() {
  prefs::PickUpLight.Set(world().prefs(), 1);
  if (CameraPosLight) CameraPosLight->SetActive(true);
  Equip = true;
  if (spotlight) spotlight->SetActive(false);
  if (currentWeaponLight) MakeCarried(*currentWeaponLight, "DropLight");
}

// The claims are left to each type's Register because their registered names differ.
template <class T> void GrabManagerBase::RegisterCommon(engine::TypeBuilder<T>& t) {
  using B = GrabManagerBase;
  t.template field<&B::Equip>("Equip", engine::kDump)
      .template field<&B::rig>("rig")
      .template field<&B::rigLight>("rigLight")
      .template field<&B::HoldPosition>("HoldPosition")
      .template field<&B::currentWeapon>("currentWeapon");
  // The three members list their fields in two orders; content reads them by name either way.
  t.template field<&B::HoldPositionLight>("HoldPositionLight")
      .template field<&B::currentWeaponLight>("currentWeaponLight")
      .template field<&B::CameraPosLight>("CameraPosLight")
      .template field<&B::CameraPos>("CameraPos")
      .template field<&B::cam1>("cam1", engine::kDump)
      .template field<&B::spotlight>("spotlight", engine::kDump)
      .template method<&B::PickUp>("PickUp")
      .template method<&B::PickUpFlash>("PickUpFlash");
}

void GunManager::Register(engine::TypeBuilder<GunManager>& t) {
  RegisterCommon(t);
  t.rpc<&GrabManagerBase::ClaimWeapon>("ClaimWeapon", engine::RpcCaller::Owner)
      .rpc<&GrabManagerBase::ClaimLight>("ClaimLight", engine::RpcCaller::Owner);
}

void gunmanager1::Register(engine::TypeBuilder<gunmanager1>& t) {
  t.field<&gunmanager1::shot1>("shot1")
      .field<&gunmanager1::button1>("button1")
      .field<&gunmanager1::button2>("button2")
      .field<&gunmanager1::button3>("button3");
  RegisterCommon(t);
  t.rpc<&GrabManagerBase::ClaimWeapon>("ClaimWeapon", engine::RpcCaller::Owner)
      .rpc<&GrabManagerBase::ClaimLight>("ClaimLight", engine::RpcCaller::Owner);
}

void gunmanager2::Register(engine::TypeBuilder<gunmanager2>& t) {
  RegisterCommon(t);
  // The same functions under other names: Update calls them by member pointer, so it needs no case
  // for this type.
  t.rpc<&GrabManagerBase::ClaimWeapon>("ClaimWeapon3", engine::RpcCaller::Owner)
      .rpc<&GrabManagerBase::ClaimLight>("ClaimLight3", engine::RpcCaller::Owner);
}

}  // namespace game
