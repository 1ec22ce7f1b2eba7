/*
 * Moves lights and other objects towards a camera transform a share at a time, and turns labels to
 * face a camera. The trailing components all use TrailTowards and differ in who drives it: two
 * call it from their own Update, while lighttransform1 calls it from a remote call that its owner
 * sends every frame.
 */
#include "game/player/view_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "net/network_view.h"

namespace game {

// Shares outside 0 to 1 act as the nearest end. Positions swing around the world origin instead of
// moving straight: halfway from (2, 0, 0) to (0, 0, 2) is about (1.41, 0, 1.41), not (1, 0, 1).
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
  // The search runs only while the handle is empty; with no camera in the world the label keeps
  // its rotation and tries again next frame.
  if (!cam) {
    auto cameras = engine::Camera::allCameras(world());
    if (cameras.empty()) return;
    cam = cameras.front();
  }
  transform()->LookAt(cam->transform()->position());
  // LookAt has aimed the forward axis at the camera; the half turn points it away, so the opposite
  // side is the one seen. It must follow LookAt, which sets the rotation anew.
  transform()->Rotate(engine::Vector3::up(), 180.f, engine::Space::Self);
}

void lighttransform::Start() {
  // If no object has this name, the handles keep the values they already had.
  if (engine::GameObject* spot = world().Find("Spot(player2)")) {
    lightC = spot->GetComponent<engine::Light>();
    lightT = spot->transform();
  }
}

void lighttransform::Update() {
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
}

void lighttransform1::Update() {
  auto* view = GetComponent<net::NetworkView>();
  // Only the owner sends, so a light seen by others advances one step per received call, not per
  // frame of their own.
  if (!view || !view->IsMine()) return;
  view->RPC("Light", net::RemoteTarget::All);
}

void lighttransform1::Light() {
  if (lightC)
    if (auto* light = lightC->GetComponent<engine::Light>()) light->intensity = kIntensity;
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
  if (flashlight) flashlight->SetActive(true);
}

void cameratarget::Update() {
  if (lightT && camT) TrailTowards(*lightT, *camT, t);
}

void billboard::Register(engine::TypeBuilder<billboard>& t) { t.field<&billboard::cam>("cam", engine::kDefault); }

void lighttransform::Register(engine::TypeBuilder<lighttransform>& t) {
  t.field<&lighttransform::lightC>("lightC")
      .field<&lighttransform::lightT>("lightT")
      .field<&lighttransform::camT>("camT")
      .field<&lighttransform::t>("t");
}

// The name given to rpc must equal the string Update sends.
void lighttransform1::Register(engine::TypeBuilder<lighttransform1>& t) {
  t.field<&lighttransform1::lightC>("lightC")
      .field<&lighttransform1::lightT>("lightT")
      .field<&lighttransform1::camT>("camT")
      .field<&lighttransform1::t>("t")
      .field<&lighttransform1::flashlight>("flashlight")
      .rpc<&lighttransform1::Light>("Light", engine::RpcCaller::Owner);
}

void cameratarget::Register(engine::TypeBuilder<cameratarget>& t) {
  t.field<&cameratarget::lightC>("lightC")
      .field<&cameratarget::lightT>("lightT")
      .field<&cameratarget::camT>("camT")
      .field<&cameratarget::t>("t");
}

}  // namespace game
