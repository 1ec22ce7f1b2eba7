#pragma once
// The navigation mesh of a world, built from its walkable static colliders when a scene loads,
// and the queries game code makes on it.
//
// Scene settings (all optional), under "navigation" in the scene file's "settings":
//   {"agentRadius": 0.5, "agentHeight": 2.0, "agentMaxClimb": 0.4, "agentMaxSlope": 45,
//    "cellSize": 0.15, "cellHeight": 0.1}
// Colliders with "navWalkable": true (static, not triggers) are the mesh's geometry: their
// upward faces become walkable floor and their sides block.
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class World;

struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.f;  // degrees
  float cellSize = 0.15f;      // horizontal voxel size, metres
  float cellHeight = 0.1f;     // vertical voxel size, metres
  /// Agents the crowd holds at first; it grows (to kMaxCrowdAgents) when more join.
  int maxAgents = 128;
};

/// The most agents a crowd ever holds; agents past it are not placed (and logged).
inline constexpr int kMaxCrowdAgents = 4096;

/// Result of a nearest-point query.
struct NavMeshHit {
  bool hit = false;
  Vector3 position;
  float distance = 0.f;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

/// The corners of a path, start and end included.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  /// Length along the corners.
  float length() const;
};

/// One navigation polygon, for debug views.
struct NavPolygon {
  std::vector<Vector3> vertices;
};

namespace NavMesh {
/// The nearest point on the mesh within `maxDistance` of `point` (any area).
NavMeshHit SamplePosition(World& world, Vector3 point, float maxDistance);
bool SamplePosition(World& world, Vector3 point, NavMeshHit& hit, float maxDistance);
/// A path over the mesh between the points nearest to `from` and `to`; false when there is none.
bool CalculatePath(World& world, Vector3 from, Vector3 to, NavMeshPath& path);
/// Every polygon of the current mesh.
std::vector<NavPolygon> Polygons(World& world);
}  // namespace NavMesh

}  // namespace engine
