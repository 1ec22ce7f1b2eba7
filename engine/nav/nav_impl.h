#pragma once
// Inside the navigation folder only: the Detour objects behind NavigationWorld.
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"

namespace engine {

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

/// Triangles in world space: xyz per vertex, three indices per triangle.
struct NavGeometry {
  std::vector<float> verts;
  std::vector<int> tris;
  void AddBox(const Vector3 corners[8]);
};

/// Builds Detour mesh data with Recast; null (and a message) when the geometry gives no mesh.
std::unique_ptr<dtNavMesh, NavMeshDeleter> BuildNavMesh(const NavGeometry& geo, const NavMeshSettings& s,
                                                        std::string& error);

struct NavigationWorld::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query{dtAllocNavMeshQuery()};
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd{dtAllocCrowd()};
  dtQueryFilter filter;
  std::vector<Handle<NavMeshAgent>> agents;  // in the order they joined
  int capacity = 0;  // agents the crowd was made for
  unsigned long meshGeneration = 0;  // bumps with every mesh built (0: none yet)

  /// Nearest polygon within a box of half size `ext`; 0 when none.
  dtPolyRef Nearest(Vector3 p, Vector3 ext, Vector3& nearest) const;
  enum class PlaceResult { Placed, NoMesh, OffMesh, Full };
  PlaceResult Place(NavMeshAgent& a);
  /// Makes the crowd for `n` agents on the current mesh (placed agents must be unplaced first).
  void InitCrowd(int n, float agentRadius);
  void Unplace(NavMeshAgent& a);
  dtCrowdAgentParams ParamsFor(const NavMeshAgent& a) const;
};

/// How far off the mesh an agent or a destination may be and still be snapped onto it.
inline constexpr Vector3 kSnapExtents{2.f, 4.f, 2.f};

inline const float* Ptr(const Vector3& v) { return &v.x; }

}  // namespace engine
