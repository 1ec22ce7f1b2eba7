/*
 * Each frame, looks for a new press from the first touch or the left mouse button, casts a ray
 * from the main camera and calls OnMouseDown on the hit object's components.
 */
#include "engine/physics/collider_taps.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/pointer_capture.h"
#include "engine/media/camera.h"
#include "engine/physics/physics.h"

namespace engine {

void ColliderTapSystem::OnFrameStart() {
  const Input& in = world_.input();
  const PointerCapture* cap = world_.HasShared<PointerCapture>() ? &world_.Shared<PointerCapture>() : nullptr;
  // A capture record from an earlier frame says nothing about this press.
  bool current = cap && cap->frame == static_cast<long>(world_.time().frameCount);
  bool down = false;
  Vector2 at;
  // While any touch exists the mouse is not read.
  if (!in.touches().empty()) {
    const Touch& t = in.touches().front();
    if (t.phase == TouchPhase::Began && !(current && cap->touchesTaken.count(t.fingerId))) {
      down = true;
      at = t.position;
    }
  } else if (in.GetMouseButtonDown(0) && !(current && cap->mouseTaken)) {
    down = true;
    at = in.mousePosition();
  }
  if (!down) return;
  Camera* cam = Camera::main(world_);
  if (!cam) return;
  Ray ray = cam->ScreenPointToRay(at);
  auto hit = Physics::Raycast(world_, ray.origin, ray.direction, cam->farClipPlane - cam->nearClipPlane);
  if (!hit) return;
  // OnMouseDown may add or destroy components, so handles are collected first and each is checked
  // again before its call.
  std::vector<Handle<Component>> targets;
  for (auto& c : hit->gameObject->components()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.get(); c && c->isActiveAndEnabled() && !c->destroyPending()) c->OnMouseDown();
}

}  // namespace engine
