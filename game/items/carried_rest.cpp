#include "game/items/carried_rest.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {
constexpr float kStillSpeed = 0.05f;     // m/s (and rad/s) under which a prop counts as lying still
constexpr float kStillFor = 0.3f;        // seconds it must lie still
constexpr float kFarthestPlace = 1000.f; // metres from the origin a resting place may be
constexpr float kFloorBelow = 3.f;       // metres under the level's place a floor is looked for

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool CarriedRest::Free() const { return !transform()->parent(); }

void CarriedRest::Start() {
  if (LayOnFloor()) return;
  settling_ = StartCoroutine(WaitForRest(false));
}

bool CarriedRest::LayOnFloor() {
  const auto* box = GetComponent<engine::BoxCollider>();
  if (!box || !Free()) return false;
  engine::Transform& t = *transform();
  const engine::Vector3 half = engine::Vector3::Scale(box->size, t.lossyScale()) * 0.5f;
  const engine::Quaternion turn = t.rotation();
  // How far the box reaches below its centre, however the level turned it.
  const float below = std::abs((turn * engine::Vector3{half.x, 0, 0}).y) + std::abs((turn * engine::Vector3{0, half.y, 0}).y) +
                      std::abs((turn * engine::Vector3{0, 0, half.z}).y);
  const engine::Vector3 centre = t.TransformPoint(box->center);
  // The level's own floor: no trigger, nothing under physics (a player, another prop).
  for (const engine::RaycastHit& hit :
       engine::Physics::RaycastAll(world(), centre, {0, -1, 0}, kFloorBelow + below)) {
    if (hit.gameObject == gameObject() || hit.rigidbody || !hit.collider || hit.collider->isTrigger) continue;
    t.set_position(t.position() + engine::Vector3{0, hit.point.y + below - centre.y, 0});
    HoldStill();
    return true;
  }
  return false;
}

void CarriedRest::Settle() {
  StopCoroutine(settling_);
  settling_ = StartCoroutine(WaitForRest(true));
}

void CarriedRest::HoldStill() {
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->velocity = {};
    body->angularVelocity = {};
    body->isKinematic = true;
  }
}

engine::Coroutine CarriedRest::WaitForRest(bool tellEveryone) {
  const double giveUp = world().time().time + settleSeconds;
  double stillSince = -1;
  while (world().time().time < giveUp) {
    co_await engine::NextFrame();
    const auto* body = GetComponent<engine::Rigidbody>();
    const bool still = !body || (body->velocity.magnitude() < kStillSpeed && body->angularVelocity.magnitude() < kStillSpeed);
    if (!still) {
      stillSince = -1;
      continue;
    }
    if (stillSince < 0) stillSince = world().time().time;
    if (world().time().time - stillSince >= kStillFor) break;
  }
  settling_ = {};
  // Taken up again meanwhile: the next drop says where it rests.
  if (!Free()) co_return;
  if (!tellEveryone) {
    // Where the level put it: every client's physics agrees on that; it only stops moving.
    HoldStill();
    co_return;
  }
  net::Call<&CarriedRest::RestAt>(*this, net::RemoteTarget::AllBuffered, transform()->position(), transform()->rotation());
}

void CarriedRest::RestAt(engine::Vector3 position, engine::Quaternion rotation) {
  const bool sane = Finite(position) && position.magnitude() < kFarthestPlace && std::isfinite(rotation.x) &&
                    std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
  if (!sane) {
    world().log().Warning(name() + ": a resting place that is not in the level, ignored");
    return;
  }
  if (!Free()) return;
  transform()->SetPositionAndRotation(position, rotation.normalized());
  HoldStill();
}

void CarriedRest::Register(engine::TypeBuilder<CarriedRest>& t) {
  t.field<&CarriedRest::settleSeconds>("settleSeconds")
      .method<&CarriedRest::Settle>("Settle")
      .rpc<&CarriedRest::RestAt>("RestAt", engine::RpcCaller::Anyone);
}

}  // namespace game
