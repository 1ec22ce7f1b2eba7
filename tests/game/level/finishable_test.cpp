// The school level can be finished: on the navigation mesh, from every spawn point, every key
// spot, every lock (from the side its key is found on, with no key behind its own door), every
// rune spot and every mission spot can be reached, opening doors only with keys already found.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/navigation_world.h"
#include "engine/physics/collider.h"
#include "game/level/open_door.h"
#include "tests/game/level/level_fixture.h"

namespace {

using engine::Vector3;
using game::KeyType;

struct Lock {
  std::string name;
  KeyType colour;
  bool chest;
  engine::Bounds box;
  std::vector<Vector3> sides;  // where a player stands to tap it
  bool open = false;
};

/// Whether the segment a-b passes through the box, seen from above, at the box's height.
bool Crosses(Vector3 a, Vector3 b, const engine::Bounds& box) {
  if (std::max(a.y, b.y) < box.min().y - 0.5f || std::min(a.y, b.y) > box.max().y) return false;
  float t0 = 0, t1 = 1;
  const float from[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {box.min().x - 0.1f, box.min().z - 0.1f}, hi[2] = {box.max().x + 0.1f, box.max().z + 0.1f};
  for (int k = 0; k < 2; ++k) {
    if (std::abs(d[k]) < 1e-6f) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    float u = (lo[k] - from[k]) / d[k], v = (hi[k] - from[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

struct Finishable : ::testing::Test {
  engine::World& w() { return level.w(); }
  std::vector<Vector3> Children(const std::string& path, bool dropLast = false) {
    std::vector<Vector3> out;
    engine::GameObject* root = w().Find(path);
    EXPECT_NE(root, nullptr) << path;
    if (!root) return out;
    int n = root->transform()->childCount() - (dropLast ? 1 : 0);
    for (int k = 0; k < n; ++k) out.push_back(root->transform()->GetChild(k)->position());
    return out;
  }
  /// A path from `from` to `to` that crosses no door still shut.
  bool Reach(Vector3 from, Vector3 to, const std::vector<Lock>& locks) {
    auto& nav = engine::NavigationWorld::Of(w());
    engine::NavMeshHit a = nav.SamplePosition(from, 1.5f), b = nav.SamplePosition(to, 1.5f);
    if (!a.hit || !b.hit) return false;
    engine::NavMeshPath path;
    if (!nav.CalculatePath(a.position, b.position, path) || path.status != engine::NavMeshPathStatus::PathComplete)
      return false;
    if ((path.corners.back() - b.position).magnitude() > 0.6f) return false;
    for (const Lock& l : locks) {
      if (l.open || l.chest) continue;
      for (std::size_t k = 0; k + 1 < path.corners.size(); ++k)
        if (Crosses(path.corners[k], path.corners[k + 1], l.box)) return false;
    }
    return true;
  }
  bool ReachFromEverySpawn(Vector3 to, const std::vector<Lock>& locks) {
    for (Vector3 s : spawns)
      if (!Reach(s, to, locks)) return false;
    return true;
  }
  leveltest::Level level;
  std::vector<Vector3> spawns;
};

TEST_F(Finishable, EveryKeyLockRuneAndMissionCanBeReachedInAnOrderThatNeedsNoKeyBehindItsOwnDoor) {
  ASSERT_TRUE(engine::NavigationWorld::Of(w()).hasMesh());
  spawns = Children("Spots/PlayerSpawns");
  ASSERT_FALSE(spawns.empty());
  // Keys the host places of each colour, and the spots it may put them on (never the last).
  const std::map<KeyType, int> keys = {{KeyType::Yellow, 2}, {KeyType::Gray, 1}, {KeyType::Brown, 1}};
  std::map<KeyType, std::vector<Vector3>> keySpots = {{KeyType::Yellow, Children("KeySpots/YellowKeys", true)},
                                                       {KeyType::Gray, Children("KeySpots/GrayKeys", true)},
                                                       {KeyType::Brown, Children("KeySpots/BrownKeys", true)}};
  std::vector<Lock> locks;
  for (game::OpenDoor* d : w().FindObjectsOfType<game::OpenDoor>()) {
    Lock l{d->name(), d->_keyType, d->_isBox, d->GetComponent<engine::Collider>()->bounds(), {}};
    Vector3 normal = d->transform()->rotation() * Vector3{0, 0, 1};
    Vector3 base = d->transform()->position();
    l.sides = {base + normal * 0.9f, base - normal * 0.9f};
    if (l.chest) l.sides.push_back(base + d->transform()->rotation() * Vector3{0.9f, 0, 0});
    locks.push_back(l);
  }
  std::map<KeyType, int> locksOf;
  for (const Lock& l : locks) ++locksOf[l.colour];
  for (auto [colour, n] : locksOf) EXPECT_LE(n, keys.at(colour)) << "more locks than keys of colour " << int(colour);
  ASSERT_GE(locks.size(), 4u);

  std::map<KeyType, int> used;
  for (bool progress = true; progress;) {
    progress = false;
    for (Lock& l : locks) {
      if (l.open || used[l.colour] >= keys.at(l.colour)) continue;
      // Wherever the host put the key, the player can fetch it with the doors opened so far.
      bool keyFound = std::all_of(keySpots[l.colour].begin(), keySpots[l.colour].end(),
                                  [&](Vector3 k) { return ReachFromEverySpawn(k, locks); });
      bool atLock = std::any_of(l.sides.begin(), l.sides.end(), [&](Vector3 s) { return ReachFromEverySpawn(s, locks); });
      if (keyFound && atLock) {
        l.open = true;
        ++used[l.colour];
        progress = true;
      }
    }
  }
  for (const Lock& l : locks) EXPECT_TRUE(l.open) << l.name << " can never be opened";

  std::vector<std::pair<std::string, Vector3>> targets;
  for (auto& [colour, spots] : keySpots)
    for (Vector3 p : spots) targets.push_back({"key spot", p});
  for (Vector3 p : Children("RuneSpots")) targets.push_back({"rune spot", p});
  for (Vector3 p : Children("MissionSpots")) targets.push_back({"mission spot", p});
  ASSERT_GE(targets.size(), 24u);
  for (auto& [what, p] : targets)
    EXPECT_TRUE(ReachFromEverySpawn(p, locks)) << what << " at " << p.x << ", " << p.y << ", " << p.z;
}

}  // namespace
