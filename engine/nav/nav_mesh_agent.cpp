/*
 * An agent keeps only wishes and results in its fields; the navigation world does the walking.
 * Enabling, warping or setting a destination goes through Of, which creates that world if needed,
 * while leaving, resetting and measuring go through Find and cope with there being none. An agent
 * joins on enable and leaves on disable or destroy.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"

namespace engine {

bool NavMeshAgent::SetDestination(Vector3 target) {
  NavigationWorld& nav = NavigationWorld::Of(world());
  // Far from any floor there is nothing to walk to; the previous destination stays.
  if (!nav.OnMesh(target)) return false;
  destination_ = target;
  wantsMove_ = true;
  moveRequested_ = true;
  pathPending_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  long frame = world().time().frameCount;
  // Measured once per frame at most; later calls in the same frame reuse the stored value.
  if (remainingFrame_ != frame) {
    auto* nav = NavigationWorld::Find(world());
    remaining_ = nav ? nav->RemainingDistance(*this) : 0.f;
    remainingFrame_ = frame;
  }
  // The pending flag is tested after the cache, so a SetDestination later in the frame gives
  // infinity at once.
  return pathPending_ ? std::numeric_limits<float>::infinity() : remaining_;
}

void NavMeshAgent::set_isStopped(bool stopped) { isStopped_ = stopped; }

void NavMeshAgent::ResetPath() {
  wantsMove_ = false;
  moveRequested_ = false;
  pathPending_ = false;
  hasPath_ = false;
  if (auto* nav = NavigationWorld::Find(world())) nav->ResetAgent(*this);
}

bool NavMeshAgent::Warp(Vector3 p) {
  bool ok = NavigationWorld::Of(world()).WarpAgent(*this, p);
  // No frame has number -1, so the next remainingDistance measures from the new place.
  remainingFrame_ = -1;
  return ok;
}

void NavMeshAgent::OnEnable() { NavigationWorld::Of(world()).Add(*this); }

void NavMeshAgent::OnDisable() {
  if (auto* nav = NavigationWorld::Find(world())) nav->Remove(*this);
}

void NavMeshAgent::OnDestroy() {
  if (auto* nav = NavigationWorld::Find(world())) nav->Remove(*this);
}

void NavMeshAgent::Register(TypeBuilder<NavMeshAgent>& t) {
  t.field<&NavMeshAgent::speed>("speed")
      .field<&NavMeshAgent::acceleration>("acceleration")
      .field<&NavMeshAgent::angularSpeed>("angularSpeed")
      .field<&NavMeshAgent::stoppingDistance>("stoppingDistance")
      .field<&NavMeshAgent::radius>("radius")
      .field<&NavMeshAgent::height>("height")
      .field<&NavMeshAgent::baseOffset>("baseOffset")
      .field<&NavMeshAgent::updateRotation>("updateRotation")
      .property<bool>(
          "isStopped", [](const NavMeshAgent& a) { return a.isStopped(); },
          [](NavMeshAgent& a, bool v) { a.set_isStopped(v); }, kState);
}

}  // namespace engine
