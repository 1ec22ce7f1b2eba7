/*
 * Decides whether a collider belongs to this client's own player, limits an analytics event to one
 * per device, and turns a fresh tap into a raycast hit.
 */
#include "game/level/level_common.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/common/local_player.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"
#include "platform/cloud/analytics.h"

namespace game {

bool IsLocalPlayerCollider(const engine::Collider& other) {
  if (!other.CompareTag(kPlayerTag)) return false;
  // The tag is tested on the collider's own object, but the view is looked up through its parents,
  // so a tagged child of a networked character counts too.
  auto* view = other.GetComponentInParent<net::NetworkView>();
  return view && view->IsMine();
}

bool LogOncePerDevice(engine::World& world, const std::string& eventName) {
  if (!prefs::OncePerDevice(world.prefs(), eventName)) return false;
  platform::cloud::Analytics::Of(world).LogEvent(eventName);
  return true;
}

std::optional<engine::RaycastHit> TapRay(engine::World& world, float maxDistance, int layerMask) {
  const engine::Input& in = world.input();
  // Only the first frame of touch 0 counts: holding a finger or a second finger does nothing.
  if (in.touchCount() == 0 || in.GetTouch(0).phase != engine::TouchPhase::Began) return std::nullopt;
  engine::Camera* cam = engine::Camera::main(world);
  if (!cam) return std::nullopt;
  engine::Ray ray = cam->ScreenPointToRay(in.GetTouch(0).position);
  // A ray that meets nothing gives the same empty result as no tap.
  return engine::Physics::Raycast(world, ray.origin, ray.direction, maxDistance, layerMask);
}

}  // namespace game
