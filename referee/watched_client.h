#pragma once
// What the referee keeps about one watched client between frames.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/collider.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lanterns::referee {

/// The level's static geometry as one client sees it: where characters may be.
struct LevelBox {
  bool known = false;
  engine::Bounds bounds;
  /// The top of the lowest walkable floor.
  float lowestFloor = 0.f;
  /// Every walkable floor's box: a point is judged against the floors under it.
  std::vector<engine::Bounds> floors;
  unsigned long structureVersion = ~0ul;
  int scene = -1;
};

struct WatchedClient {
  int id = 0;
  engine::World* world = nullptr;
  /// The world's frame count at the last check.
  long lastFrame = -1;
  /// Owned characters' positions at the last check, by object identity.
  std::map<const engine::GameObject*, engine::Vector3> lastPositions;
  LevelBox level;
  /// Seconds (world clock) since a monster has seen a living player without a target: by
  /// (monster, player).
  std::map<std::pair<const engine::GameObject*, const engine::GameObject*>, double> seenSince;
  /// Objects already reported out of bounds (once until they come back).
  std::map<const engine::GameObject*, bool> outside;
  std::size_t logCursor = 0;
  /// Recent times (world clock) of each warning text.
  std::map<std::string, std::deque<double>> warnings;
  /// Warning texts already reported as repeated.
  std::map<std::string, bool> warnedRepeats;
  /// A bot drives this client: its progress is watched.
  bool bot = false;
  double lastProgress = 0.0;
  bool stuckReported = false;
};

}  // namespace lanterns::referee
