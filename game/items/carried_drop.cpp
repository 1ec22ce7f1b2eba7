/*
 * Releases a carried camera device or flashlight, either when its holder taps it or when the
 * holder dies. The holder's client does the local part (preferences, visibility, layer, the grab
 * manager's Equip flag) and sends a remote call that detaches the object and gives it back to
 * physics on every client. It then starts CarriedRest, which later sends the place where the
 * object came to rest. Equip is shared with the paired grab manager: while it is set this
 * controller listens for taps, and once cleared the grab manager does.
 */
#include "game/items/carried_drop.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/common/preference_keys.h"
#include "game/items/carried_grab.h"
#include "game/items/carried_rest.h"
#include "net/network_view.h"

namespace game {

namespace {
// Each row's marker has to be the key that the paired grab manager sets on pickup, as DropCam
// deletes it: kDrop1 goes with kGunManager1 through PickUp3, kDrop2 with kGunManager2 through
// PickUp2. Components keep a reference to their row, so the rows must have static lifetime.
const DropStyle kDrop{&prefs::PickUp1, false, false};
const DropStyle kDrop1{&prefs::PickUp3, true, false};
const DropStyle kDrop2{&prefs::PickUp2, false, true};

// The dropping client tells everyone where the prop comes to rest: each client's physics lets
// it fall its own way.
void SettleWhereDropped(engine::GameObject* prop) {
  if (auto* rest = prop ? prop->GetComponent<CarriedRest>() : nullptr) rest->Settle();
}
}  // namespace

// Reverses what GrabManagerBase::Claim set on the body, collider, parent and tag. Detaching
// matters beyond the pose: CarriedRest treats a prop with a parent as carried and would neither
// send nor accept a resting place for it. The tag makes the object available to the grab managers'
// tap test again.
void MakeFree(engine::GameObject& go, const char* tag) {
  if (auto* body = go.GetComponent<engine::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
    body->constraints = engine::kConstraintsNone;
  }
  if (auto* box = go.GetComponent<engine::BoxCollider>()) box->isTrigger = false;
  go.transform()->SetParent(nullptr);
  go.set_tag(tag);
}

drop::drop() : DropBase(kDrop) {}
drop1::drop1() : DropBase(kDrop1) {}
drop2::drop2() : DropBase(kDrop2) {}

bool DropBase::Mine() const {
  auto* view = GetComponent<net::NetworkView>();
  return view && view->IsMine();
}

void DropBase::Start() {
  cam1 = currentWeapon = world().Find("CameraDevice");
  spotlight = world().Find("flashlight");
}

// Works only on the owner's copy and while something is carried. The tag under the tap, set by the
// claim, tells which of the two objects to release.
void DropBase::Update() {
  GrabManagerBase* m = manager();
  if (!m || !m->Equip || !Mine()) return;
  engine::GameObject* hit = FirstTouchHit(world(), engine::Physics::kInfinity);
  if (!hit) return;
  auto* view = GetComponent<net::NetworkView>();
  if (hit->CompareTag("DropGrab")) {
    DropCam();
    // DropCam has already sent Drop once, so it runs twice for one tap. That is harmless because
    // Drop only assigns fixed values; keep it that way when extending it.
    view->Call<&DropBase::Drop>(style_.dropBuffered ? net::RemoteTarget::AllBuffered : net::RemoteTarget::All);
  } else if (hit->CompareTag("DropLight")) {
    DropL();
    view->Call<&DropBase::DropLight>(net::RemoteTarget::All);
  }
}

// Callers check ownership first, since this changes the local player's preferences and starts the
// wait that announces the resting place. Running it on other clients' copies would send competing
// places.
void DropBase::DropCam() {
  engine::Preferences& p = world().prefs();
  prefs::PickUpCamera.Delete(p);
  style_.pickUpMarker->Delete(p);
  if (cam1) cam1->SetActive(true);
  if (CameraPos) CameraPos->SetActive(false);
  if (cam1) cam1->set_layer(world().NameToLayer("PlayerChar2"));
  if (auto* view = GetComponent<net::NetworkView>()) view->Call<&DropBase::Drop>(net::RemoteTarget::All);
  // Ends tap handling in Update here and lets the grab manager look for a new object.
  if (GrabManagerBase* m = manager()) m->Equip = false;
  SettleWhereDropped(currentWeapon.get());
}

void DropBase::DropL() {
  prefs::PickUpLight.Delete(world().prefs());
  if (CameraPosLight) CameraPosLight->SetActive(false);
  if (spotlight) spotlight->SetActive(true);
  if (spotlight) spotlight->set_layer(world().NameToLayer("PlayerChar2"));
  if (auto* view = GetComponent<net::NetworkView>()) view->Call<&DropBase::DropLight>(net::RemoteTarget::All);
  if (GrabManagerBase* m = manager()) m->Equip = false;
  SettleWhereDropped(spotlight.get());
}

void DropBase::Drop() {
  if (currentWeapon) MakeFree(*currentWeapon, "CanGrab");
  if (rig) rig->weight = 0.f;
}

void DropBase::DropLight() {
  if (spotlight) MakeFree(*spotlight, "CanLight");
  if (rigLight) rigLight->weight = 0.f;
}

void DropBase::DropCamDie() {
  if (style_.dieOwnerOnly && !Mine()) return;
  // A death drops only what this player holds: the device may be in another player's hand.
  if (prefs::PickUpCamera.Get(world().prefs()) != 1 || !Mine()) return;
  DropCam();
  if (auto* view = GetComponent<net::NetworkView>())
    view->Call<&DropBase::Drop>(style_.dropBuffered ? net::RemoteTarget::AllBuffered : net::RemoteTarget::All);
}

void DropBase::DropLightDie() {
  if (style_.dieOwnerOnly && !Mine()) return;
  if (prefs::PickUpLight.Get(world().prefs()) != 1 || !Mine()) return;
  DropL();
  if (auto* view = GetComponent<net::NetworkView>()) view->Call<&DropBase::DropLight>(net::RemoteTarget::All);
}

// The builder is typed by the concrete class while the members belong to DropBase, hence the
// template. Its body is visible only in this source file, so a further controller type has to be
// registered here too.
template <class T> void DropBase::RegisterCommon(engine::TypeBuilder<T>& t) {
  using B = DropBase;
  t.template field<&B::currentWeapon>("currentWeapon", engine::kDump)
      .template field<&B::rig>("rig")
      .template field<&B::rigLight>("rigLight")
      .template field<&B::cam1>("cam1", engine::kDump)
      .template field<&B::CameraPos>("CameraPos")
      .template field<&B::spotlight>("spotlight", engine::kDump)
      .template field<&B::CameraPosLight>("CameraPosLight")
      .template method<&B::DropCam>("DropCam")
      .template method<&B::DropL>("DropL")
      .template method<&B::DropCamDie>("DropCamDie")
      .template method<&B::DropLightDie>("DropLightDie")
      .template rpc<&B::Drop>("Drop", engine::RpcCaller::Owner)
      .template rpc<&B::DropLight>("DropLight", engine::RpcCaller::Owner);
}

void drop::Register(engine::TypeBuilder<drop>& t) {
  t.field<&drop::gunManager>("gunManager");
  RegisterCommon(t);
}
void drop1::Register(engine::TypeBuilder<drop1>& t) {
  // Spelled with a small m, unlike in the other two controllers; the registered name has to match
  // what content uses.
  t.field<&drop1::gunmanager>("gunmanager");
  RegisterCommon(t);
}
void drop2::Register(engine::TypeBuilder<drop2>& t) {
  t.field<&drop2::gunManager>("gunManager");
  RegisterCommon(t);
}

}  // namespace game
