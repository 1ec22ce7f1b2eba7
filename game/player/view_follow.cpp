/*
 * Turns labels towards a camera and moves lights after a target transform. The three light
 * components share TrailTowards and differ in how they reach it: two call it straight from Update,
 * while CarriedLightTrail goes through a remote call that its owner sends. A light with an unset
 * end simply stays where it is.
 */
#include "game/player/view_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "net/network_view.h"

namespace game {

// The share applies per call and is not scaled by frame time, so trailing is quicker at higher
// frame rates. With t = 0.25 a 40 degree gap shrinks to 30, then 22.5.
void TrailTowards(engine::Transform& follower, const engine::Transform& target, float t) {
  if (t <= 0.f) return;
  if (t >= 1.f) {
    follower.SetPositionAndRotation(target.position(), target.rotation());
    return;
  }
  follower.set_position(engine::Vector3::Slerp(follower.position(), target.position(), t));
  follower.set_rotation(engine::Quaternion::Slerp(follower.rotation(), target.rotation(), t));
}

void billboard::Update() {
  if (!cam) {
    auto cameras = engine::Camera::allCameras(world());
    if (cameras.empty()) return;
    cam = cameras.front();
  }
  // LookAt aims the object at the camera, and the half turn about its own up axis then leaves it
  // aimed directly away.
  transform()->LookAt(cam->transform()->position());
  transform()->Rotate(engine::Vector3::up(), 180.f, engine::Space::Self);
}

void SpotLightTrail::Start() {
  // Looked up only once; when found, it replaces whatever lightC and lightT held, otherwise both
  // keep their registered field values.
  if (engine::GameObject* spot = world().Find("Spot(player2)")) {
    lightC = spot->GetComponent<engine::Light>();
    lightT = spot->transform();
  }
}

void SpotLightTrail::Update() {
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
}

void CarriedLightTrail::Update() {
  auto* view = GetComponent<net::NetworkView>();
  // Without this test every client's copy would send its own call each frame.
  if (!view || !view->IsMine()) return;
  view->Call<&CarriedLightTrail::Light>(net::RemoteTarget::All);
}

void CarriedLightTrail::Light() {
  if (lightC)
    if (auto* light = lightC->GetComponent<engine::Light>()) light->intensity = kIntensity;
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
  if (flashlight) flashlight->SetActive(true);
}

void cameratarget::Update() {
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
}

void billboard::Register(engine::TypeBuilder<billboard>& t) { t.field<&billboard::cam>("cam", engine::kDefault); }

void SpotLightTrail::Register(engine::TypeBuilder<SpotLightTrail>& t) {
  t.field<&SpotLightTrail::lightC>("lightC")
      .field<&SpotLightTrail::lightT>("lightT")
      .field<&SpotLightTrail::camT>("camT")
      .field<&SpotLightTrail::t>("t");
}

void CarriedLightTrail::Register(engine::TypeBuilder<CarriedLightTrail>& t) {
  t.field<&CarriedLightTrail::lightC>("lightC")
      .field<&CarriedLightTrail::lightT>("lightT")
      .field<&CarriedLightTrail::camT>("camT")
      .field<&CarriedLightTrail::t>("t")
      .field<&CarriedLightTrail::flashlight>("flashlight")
      .rpc<&CarriedLightTrail::Light>("Light", engine::RpcCaller::Owner);
}

void cameratarget::Register(engine::TypeBuilder<cameratarget>& t) {
  t.field<&cameratarget::lightC>("lightC")
      .field<&cameratarget::lightT>("lightT")
      .field<&cameratarget::camT>("camT")
      .field<&cameratarget::t>("t");
}

}  // namespace game
