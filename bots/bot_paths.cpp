/*
 * Plans walks as lists of corners on the navigation mesh and tests their legs against two lists of
 * boxes, shut doors and chance rooms. Refresh fills those lists and has to run before Plan, which
 * only reads them and so judges by the level as it was then. A shut door on the direct way ends
 * planning with an empty result, while a chance room makes Plan try a detour past its four
 * corners.
 */
#include "bots/bot_paths.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "game/level/open_door.h"
#include "game/monsters/chance_triggers.h"

namespace lanterns::bots {

namespace {
constexpr float kWalkerRadius = 0.3f;
// The chance rooms show the death screen to whoever walks in: a player who knows the school
// keeps a good stride away from them.
constexpr float kHazardMargin = 0.5f;
}  // namespace

// Clips the segment's range, 0 at a and 1 at b, against the box's x and z extents in turn; what
// stays between lo and hi lies inside both. With half 0.5 and x running from -2 to 2, the x pass
// leaves 0.375 to 0.625.
bool SegmentCrossesBox(const engine::Transform& t, const engine::BoxCollider& box, engine::Vector3 a, engine::Vector3 b,
                       float grow) {
  engine::Vector3 la = t.InverseTransformPoint(a) - box.center, lb = t.InverseTransformPoint(b) - box.center;
  // Only what lies at the walker's height counts (a box on another storey is not in the way).
  const float halfY = box.size.y * 0.5f + 1.f;
  // Both ends must be beyond the same side, so a leg that climbs past the box still goes on to the
  // flat test.
  if ((la.y > halfY && lb.y > halfY) || (la.y < -halfY && lb.y < -halfY)) return false;
  float lo = 0.f, hi = 1.f;
  const float half[2] = {box.size.x * 0.5f + grow, box.size.z * 0.5f + grow};
  const float from[2] = {la.x, la.z}, to[2] = {lb.x, lb.z};
  for (int axis = 0; axis < 2; ++axis) {
    float d = to[axis] - from[axis];
    // Dividing by a near-zero d is avoided: such a leg is either outside this extent for its whole
    // length or not limited by it. A point passed as both ends is decided here on both axes.
    if (std::abs(d) < 1e-6f) {
      if (std::abs(from[axis]) > half[axis]) return false;
      continue;
    }
    float t0 = (-half[axis] - from[axis]) / d, t1 = (half[axis] - from[axis]) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0), hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

void PathPlanner::Refresh() {
  doors_.clear();
  hazards_.clear();
  for (engine::GameObject* go : world_->FindGameObjectsWithTag("OpenDoor")) {
    auto* door = go->GetComponent<game::OpenDoor>();
    auto* box = go->GetComponent<engine::BoxCollider>();
    if (door && box && !door->_isOpen && !door->_isBox) doors_.push_back({go, go->transform(), box});
  }
  for (auto* trigger : world_->FindObjectsOfType<game::ChanceTrigger>())
    if (auto* box = trigger->gameObject()->GetComponent<engine::BoxCollider>())
      hazards_.push_back({trigger->gameObject(), trigger->gameObject()->transform(), box});
}

bool PathPlanner::Crosses(const std::vector<engine::Vector3>& corners, const Box& b, float grow) const {
  // A handle emptied since the last refresh counts as nothing in the way.
  if (!b.transform || !b.box) return false;
  for (std::size_t i = 1; i < corners.size(); ++i)
    if (SegmentCrossesBox(*b.transform, *b.box, corners[i - 1], corners[i], grow)) return true;
  return false;
}

bool PathPlanner::ThroughShutDoor(const std::vector<engine::Vector3>& corners, const engine::GameObject* target) const {
  return std::any_of(doors_.begin(), doors_.end(),
                     [&](const Box& d) { return d.object.get() != target && Crosses(corners, d, kWalkerRadius); });
}

const PathPlanner::Box* PathPlanner::Hazard(const std::vector<engine::Vector3>& corners) const {
  for (const Box& h : hazards_) {
    // Already in there (or at its edge): the way out is the way to go.
    if (!h.transform || !h.box) continue;
    // The start passed as both ends turns the segment test into a point-in-box test.
    if (!corners.empty() && SegmentCrossesBox(*h.transform, *h.box, corners.front(), corners.front(), kHazardMargin)) continue;
    if (Crosses(corners, h, kHazardMargin)) return &h;
  }
  return nullptr;
}

std::vector<engine::Vector3> PathPlanner::Direct(engine::Vector3 from, engine::Vector3 to) const {
  engine::NavMeshPath path;
  // A path that gets only part of the way is treated as none, so callers just test for empty.
  if (!engine::NavMesh::CalculatePath(*world_, from, to, path) || path.status != engine::NavMeshPathStatus::PathComplete)
    return {};
  return path.corners;
}

std::vector<engine::Vector3> PathPlanner::Plan(engine::Vector3 from, engine::Vector3 to, const engine::GameObject* target,
                                               float search) const {
  engine::NavMeshHit end = engine::NavMesh::SamplePosition(*world_, to, search);
  if (!end.hit) return {};
  std::vector<engine::Vector3> direct = Direct(from, end.position);
  if (direct.empty() || ThroughShutDoor(direct, target)) return {};
  const Box* hazard = Hazard(direct);
  if (!hazard) return direct;
  // Around the room: by one of its corners, just outside the margin, the shortest way that
  // keeps out of every such room.
  std::vector<engine::Vector3> best;
  float bestLength = 1e9f;
  // The extra 0.4 keeps the corner itself clear of the hazard test: a room 2 wide gives 1 + 0.5 +
  // 0.4 = 1.9 from its centre.
  const float gx = hazard->box->size.x * 0.5f + kHazardMargin + 0.4f, gz = hazard->box->size.z * 0.5f + kHazardMargin + 0.4f;
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      engine::Vector3 corner = hazard->transform->TransformPoint(hazard->box->center + engine::Vector3{sx * gx, 0.f, sz * gz});
      engine::NavMeshHit via = engine::NavMesh::SamplePosition(*world_, corner, 1.f);
      if (!via.hit) continue;
      std::vector<engine::Vector3> first = Direct(from, via.position), second = Direct(via.position, end.position);
      if (first.empty() || second.empty()) continue;
      first.insert(first.end(), second.begin() + 1, second.end());
      // Snapping to the mesh can shift the corner, and either leg may cut this room or another, so
      // the joined way is tested again in full.
      if (ThroughShutDoor(first, target) || Hazard(first)) continue;
      float length = 0;
      for (std::size_t i = 1; i < first.size(); ++i) length += engine::Vector3::Distance(first[i - 1], first[i]);
      if (length < bestLength) bestLength = length, best = std::move(first);
    }
  return best;
}

}  // namespace lanterns::bots
