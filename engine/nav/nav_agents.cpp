// The crowd: agents join on enable, take their move requests at the next navigation update
// (frame step 5) and move their objects after it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_impl.h"

namespace engine {

namespace {
// Keeps the agents inside one Detour crowd and copies the crowd's results back to their objects.
// An update builds the mesh if needed, places active agents that have no slot, hands over
// parameters and move requests, steps the crowd once and then writes the transforms. agentIndex_
// ties an agent to its slot and is negative while it has none, so agents must be unplaced before
// the crowd is remade. The version and position recorded after a write tell the next update
// whether something else moved the object. Remaining distance comes from the crowd's own path
// where there is one, otherwise from a remembered search.
constexpr int kMaxPathPolys = 512;
}  // namespace

dtCrowdAgentParams NavigationWorld::Impl::ParamsFor(const NavMeshAgent& a) const {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = std::max(a.radius, 0.05f);
  p.height = std::max(a.height, 0.1f);
  p.maxAcceleration = std::max(a.acceleration, 0.f);
  // A stopped agent keeps its slot with a top speed of zero, so the others still steer round it.
  p.maxSpeed = a.isStopped_ ? 0.f : std::max(a.speed, 0.f);
  // Both ranges grow with the clamped radius: 0.5 gives 6 for neighbours and 15 for path
  // shortcuts.
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  return p;
}

NavigationWorld::Impl::PlaceResult NavigationWorld::Impl::Place(NavMeshAgent& a) {
  if (a.agentIndex_ >= 0) return PlaceResult::Placed;
  if (!mesh) return PlaceResult::NoMesh;
  // The mesh lies baseOffset below the object's origin: an origin at y = 1 with an offset of 1 is
  // looked up at y = 0. The update adds the offset back when it writes the transform.
  Vector3 pos = a.transform()->position() - Vector3{0, a.baseOffset, 0}, nearest;
  if (!Nearest(pos, kSnapExtents, nearest)) return PlaceResult::OffMesh;
  dtCrowdAgentParams p = ParamsFor(a);
  a.agentIndex_ = crowd->addAgent(Ptr(nearest), &p);
  if (a.agentIndex_ < 0) return PlaceResult::Full;
  a.position_ = nearest;
  // A fresh slot knows no target, so an agent that still has a destination must send it again.
  if (a.wantsMove_) a.moveRequested_ = true;
  return PlaceResult::Placed;
}

void NavigationWorld::PlaceAgent(NavMeshAgent& a) {
  using R = Impl::PlaceResult;
  R r = impl_->Place(a);
  if (r == R::Full && impl_->capacity < kMaxCrowdAgents) {
    GrowCrowd();
    // GrowCrowd has already tried every active agent on the list; if that placed this one, the
    // call just finds its index and reports Placed.
    r = impl_->Place(a);
  }
  // Having no mesh yet is not a failure to warn about. Clearing the flag lets a later failure be
  // logged again.
  if (r == R::Placed || r == R::NoMesh) {
    a.placeWarned_ = false;
    return;
  }
  if (a.placeWarned_) return;
  a.placeWarned_ = true;
  world_.log().Warning("navigation agent \"" + a.name() + "\" cannot be placed: " +
                       (r == R::Full ? "the crowd is full (" + std::to_string(impl_->capacity) + " agents)"
                                     : std::string("no navigation mesh near it")));
}

void NavigationWorld::GrowCrowd() {
  // Detour's crowd has a fixed size: make a bigger one and put every agent back on it.
  for (auto& h : impl_->agents)
    if (h) impl_->Unplace(*h);
  // Doubles up to the limit: 128 becomes 256, but 3000 becomes 4096.
  impl_->InitCrowd(std::min(impl_->capacity * 2, kMaxCrowdAgents), settings_.agentRadius);
  for (auto& h : impl_->agents)
    if (h && h->isActiveAndEnabled()) impl_->Place(*h);
}

void NavigationWorld::Impl::Unplace(NavMeshAgent& a) {
  if (a.agentIndex_ >= 0 && mesh) crowd->removeAgent(a.agentIndex_);
  a.agentIndex_ = -1;
  a.velocity_ = {};
}

void NavigationWorld::Add(NavMeshAgent& a) {
  for (auto& h : impl_->agents)
    if (h.get() == &a) return;
  impl_->agents.emplace_back(&a);
  // With a build still due, placing waits for the next update, which picks up every active agent
  // without a slot.
  if (!dirty_) PlaceAgent(a);
}

void NavigationWorld::Remove(NavMeshAgent& a) {
  impl_->Unplace(a);
  std::erase_if(impl_->agents, [&](auto& h) { return !h || h.get() == &a; });
}

void NavigationWorld::OnAfterUpdate() {
  EnsureBuilt();
  if (!impl_->mesh) return;
  dtCrowd& crowd = *impl_->crowd;
  float dt = world_.time().deltaTime;
  std::vector<NavMeshAgent*> live;
  for (auto& h : impl_->agents)
    if (NavMeshAgent* a = h.get(); a && a->isActiveAndEnabled()) live.push_back(a);
  for (NavMeshAgent* a : live) {
    // A changed version alone is not enough: the position must also differ by more than 0.0001
    // (1e-8 squared).
    if (a->agentIndex_ >= 0 && a->transform()->version() != a->writtenVersion_ &&
        (a->transform()->position() - a->writtenPosition_).sqrMagnitude() > 1e-8f) {
      // Something else moved the object: the agent follows it.
      impl_->Unplace(*a);
      if (a->wantsMove_) a->moveRequested_ = true;
    }
    // Also retries, on each update, agents that could not be placed before.
    if (a->agentIndex_ < 0) PlaceAgent(*a);
    if (a->agentIndex_ < 0) continue;
    dtCrowdAgentParams p = impl_->ParamsFor(*a);
    crowd.updateAgentParameters(a->agentIndex_, &p);
    if (a->moveRequested_) {
      // Cleared before the lookup, so a destination off the mesh is not tried again until a new
      // request is raised.
      a->moveRequested_ = false;
      Vector3 target;
      dtPolyRef ref = impl_->Nearest(a->destination_, kSnapExtents, target);
      if (ref) {
        crowd.requestMoveTarget(a->agentIndex_, ref, Ptr(target));
        a->arrived_ = false;
        a->target_ = target;
        a->hasPath_ = true;
      } else {
        crowd.resetMoveTarget(a->agentIndex_);
        a->hasPath_ = false;
      }
    }
    if (a->isStopped_) {
      dtCrowdAgent* ag = crowd.getEditableAgent(a->agentIndex_);
      // Zero top speed alone would let the agent brake over several steps; clearing the velocities
      // halts it at once.
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
    }
  }
  crowd.update(dt, nullptr);
  for (NavMeshAgent* a : live) {
    // Comes before the slot check, so agents that could not be placed stop being pending too.
    a->pathPending_ = false;
    if (a->agentIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd.getAgent(a->agentIndex_);
    a->position_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
    a->velocity_ = a->isStopped_ ? Vector3{} : Vector3{ag->vel[0], ag->vel[1], ag->vel[2]};
    Transform* t = a->transform();
    t->set_position(a->position_ + Vector3{0, a->baseOffset, 0});
    // The crowd keeps only the next few corners. Their summed length is the whole remaining way
    // only if the last one is the path's end.
    if (a->hasPath_ && !a->arrived_ && a->stoppingDistance > 0.f && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      // Within the stopping distance of the end the agent stops where it is.
      float d = 0;
      const float* prev = ag->npos;
      for (int c = 0; c < ag->ncorners; ++c) {
        d += dtVdist(prev, &ag->cornerVerts[c * 3]);
        prev = &ag->cornerVerts[c * 3];
      }
      if (d <= a->stoppingDistance) {
        // hasPath_ and target_ stay set, so the remaining distance can still be searched; arrived_
        // keeps this branch from running again before a new request.
        crowd.resetMoveTarget(a->agentIndex_);
        dtCrowdAgent* e = crowd.getEditableAgent(a->agentIndex_);
        dtVset(e->vel, 0, 0, 0);
        dtVset(e->dvel, 0, 0, 0);
        a->velocity_ = {};
        a->arrived_ = true;
      }
    }
    // Height is dropped so slopes don't tilt the object. At 0.1 m/s or slower it keeps its facing,
    // as the direction means little there.
    Vector3 flat{a->velocity_.x, 0, a->velocity_.z};
    if (a->updateRotation && flat.sqrMagnitude() > 0.01f)
      t->set_rotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat), a->angularSpeed * dt));
    // Must follow both transform writes, or the next update could take our own move for someone
    // else's.
    a->writtenVersion_ = t->version();
    a->writtenPosition_ = t->position();
  }
}

namespace {
// Length of the straightened path from `start` to `end` through `polys`.
float StraightLength(const dtNavMeshQuery& q, const float* start, const float* end, const dtPolyRef* polys, int n) {
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  q.findStraightPath(start, end, polys, n, straight, nullptr, nullptr, &ns, kMaxPathPolys);
  float d = 0;
  // Points (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7; fewer than two points give 0.
  for (int i = 1; i < ns; ++i) d += dtVdist(&straight[i * 3 - 3], &straight[i * 3]);
  return d;
}
}  // namespace

float NavigationWorld::RemainingDistance(const NavMeshAgent& a) {
  if (a.pathPending_) return std::numeric_limits<float>::infinity();
  if (!a.hasPath_ || a.agentIndex_ < 0 || !impl_->mesh) return 0.f;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.agentIndex_);
  // While the crowd follows a found path to this destination, measure along the path it walks
  // instead of searching a new one.
  if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
      dtVequal(ag->targetPos, Ptr(a.target_)))
    return StraightLength(*impl_->query, ag->corridor.getPos(), ag->corridor.getTarget(), ag->corridor.getPath(),
                          ag->corridor.getPathCount());
  // No path in the crowd (still searching, or stopped at the end): search one, unless the agent,
  // its destination and the mesh are as they were at the last search.
  if (a.searchedMesh_ == impl_->meshGeneration && a.searchedFrom_ == a.position_ && a.searchedTo_ == a.target_)
    return a.searched_;
  // searchedMesh_ starts at 0 and built meshes count from 1, so a first call cannot match the
  // unset values.
  a.searchedMesh_ = impl_->meshGeneration;
  a.searchedFrom_ = a.position_;
  a.searchedTo_ = a.target_;
  a.searched_ = SearchedDistance(a);
  return a.searched_;
}

float NavigationWorld::SearchedDistance(const NavMeshAgent& a) {
  Vector3 start;
  dtPolyRef ra = impl_->Nearest(a.position_, kSnapExtents, start);
  // The agent moves every frame, its destination seldom: remember the destination's polygon.
  if (a.targetPolyMesh_ != impl_->meshGeneration || !(a.targetPolyFor_ == a.target_)) {
    // A failed lookup is remembered as well, as polygon 0, until the target or the mesh changes.
    a.targetPoly_ = impl_->Nearest(a.target_, kSnapExtents, a.targetOnPoly_);
    a.targetPolyFor_ = a.target_;
    a.targetPolyMesh_ = impl_->meshGeneration;
  }
  Vector3 end = a.targetOnPoly_;
  dtPolyRef rb = a.targetPoly_;
  if (!ra || !rb) return std::numeric_limits<float>::infinity();
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  if (dtStatusFailed(impl_->query->findPath(ra, rb, Ptr(start), Ptr(end), &impl_->filter, polys, &n, kMaxPathPolys)) || !n)
    return std::numeric_limits<float>::infinity();
  // When the destination cannot be reached, findPath ends at the closest polygon it found. The
  // length is then measured to the point of that polygon nearest the target.
  if (polys[n - 1] != rb) impl_->query->closestPointOnPoly(polys[n - 1], Ptr(a.target_), &end.x, nullptr);
  return StraightLength(*impl_->query, Ptr(start), Ptr(end), polys, n);
}

bool NavigationWorld::WarpAgent(NavMeshAgent& a, Vector3 p) {
  EnsureBuilt();
  Vector3 nearest;
  if (!impl_->Nearest(p, kSnapExtents, nearest)) return false;
  // Place returns early for an agent that has a slot, so the old one must go first. A failed
  // lookup above leaves the agent untouched.
  impl_->Unplace(a);
  a.transform()->set_position(nearest + Vector3{0, a.baseOffset, 0});
  if (a.isActiveAndEnabled()) PlaceAgent(a);
  // Marks the warp as our own move, so the next update doesn't place the agent a second time.
  a.writtenVersion_ = a.transform()->version();
  a.writtenPosition_ = a.transform()->position();
  return a.agentIndex_ >= 0;
}

bool NavigationWorld::OnMesh(Vector3 p) {
  EnsureBuilt();
  Vector3 nearest;
  return impl_->Nearest(p, kSnapExtents, nearest) != 0;
}

void NavigationWorld::ResetAgent(NavMeshAgent& a) {
  // The current velocity is left alone, so the crowd slows the agent by its acceleration.
  if (a.agentIndex_ >= 0) impl_->crowd->resetMoveTarget(a.agentIndex_);
}

}  // namespace engine
