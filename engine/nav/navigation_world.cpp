/*
 * Turns static walkable colliders into a navigation mesh and answers nearest-point, path and
 * polygon queries on it. Rebuild feeds each collider as a box to BuildNavMesh, then points the
 * shared query and crowd at the result. Queries call EnsureBuilt first, so the first one on a new
 * world builds the mesh. Agents must leave the crowd before the mesh is replaced and are placed
 * again afterwards.
 */
#include "engine/nav/navigation_world.h"

#include <chrono>
#include <cmath>

#include <DetourCommon.h>
#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_impl.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {
constexpr int kMaxPathPolys = 512;

void CornersOf(const WorldShape& ws, Vector3 out[8]) {
  Vector3 h = ws.halfExtents;
  if (ws.kind != ColliderShapeKind::Box) {
    // Round shapes count as their bounding box for navigation.
    h = {ws.radius, ws.radius, ws.radius};
    // The caps add the radius beyond each end: radius 0.5 and half height 0.5 along y give half
    // extents 0.5, 1, 0.5.
    if (ws.kind == ColliderShapeKind::Capsule) h[ws.direction] += ws.halfHeight;
  }
  // The three low bits of i pick the sign on x, y and z: i = 5 (binary 101) is +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    Vector3 l{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    out[i] = ws.position + ws.rotation * l;
  }
}
}  // namespace

float NavMeshPath::length() const {
  float d = 0;
  // Starts at the second corner, so a path of none or one has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

NavMeshSettings NavSettingsForScene(World& world) {
  NavMeshSettings s;
  const ContentLibrary* content = world.content();
  const SceneEntry* scene = content ? content->FindScene(world.activeScene().buildIndex) : nullptr;
  if (!scene) return s;
  const nlohmann::json& settings = scene->settings();
  if (!settings.is_object() || !settings.contains("navigation")) return s;
  const nlohmann::json& nav = settings["navigation"];
  if (!nav.is_object()) {
    world.log().Warning("navigation settings of scene \"" + scene->name + "\" are not an object; using defaults");
    return s;
  }
  // Changes v only for a number within lo and hi, both included; otherwise the default stays and a
  // warning is logged.
  auto read = [&](const char* key, float& v, float lo, float hi) {
    if (!nav.contains(key)) return;
    const auto& j = nav[key];
    if (j.is_number() && j.get<float>() >= lo && j.get<float>() <= hi) v = j.get<float>();
    else world.log().Warning(std::string("navigation setting \"") + key + "\" is out of range; using the default");
  };
  read("agentRadius", s.agentRadius, 0.f, 10.f);
  read("agentHeight", s.agentHeight, 0.05f, 20.f);
  read("agentMaxClimb", s.agentMaxClimb, 0.f, 10.f);
  read("agentMaxSlope", s.agentMaxSlope, 0.f, 89.f);
  read("cellSize", s.cellSize, 0.02f, 5.f);
  read("cellHeight", s.cellHeight, 0.02f, 5.f);
  // Passes through a float because read takes one; whole numbers up to 4096 stay exact, and a
  // fraction is cut off (12.7 gives 12).
  float agents = static_cast<float>(s.maxAgents);
  read("maxAgents", agents, 1.f, static_cast<float>(kMaxCrowdAgents));
  s.maxAgents = static_cast<int>(agents);
  return s;
}

NavigationWorld& NavigationWorld::Of(World& world) {
  if (auto* n = world.GetSystem<NavigationWorld>()) return *n;
  return world.AddSystem<NavigationWorld>(world);
}

NavigationWorld* NavigationWorld::Find(World& world) { return world.GetSystem<NavigationWorld>(); }

NavigationWorld::NavigationWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  // Accepts a polygon with at least one flag set; Detour still refuses one whose flags are all
  // zero.
  impl_->filter.setIncludeFlags(0xffff);
  impl_->filter.setExcludeFlags(0);
}

NavigationWorld::~NavigationWorld() {
  // Agents can outlive this world, so the survivors are marked as off the mesh.
  for (auto& h : impl_->agents)
    if (h) h->agentIndex_ = -1;
}

bool NavigationWorld::hasMesh() {
  EnsureBuilt();
  return impl_->mesh != nullptr;
}

void NavigationWorld::OnSceneLoaded(const SceneInfo&) { Rebuild(); }

void NavigationWorld::EnsureBuilt() {
  if (dirty_) Rebuild();
}

void NavigationWorld::Rebuild(std::optional<NavMeshSettings> settings) {
  // Cleared first, so an EnsureBuilt reached during the build returns instead of starting another.
  dirty_ = false;
  auto t0 = std::chrono::steady_clock::now();
  settings_ = settings ? *settings : NavSettingsForScene(world_);
  // Done while the old mesh still exists, because the crowd refers to it.
  for (auto& h : impl_->agents)
    if (h) impl_->Unplace(*h);
  NavGeometry geo;
  for (Collider* c : world_.FindObjectsOfType<Collider>()) {
    // Colliders under a rigid body can move, so they are kept out of the fixed mesh.
    if (!c->navWalkable || c->isTrigger || c->attachedRigidbody()) continue;
    Vector3 corners[8];
    CornersOf(c->worldShape(), corners);
    geo.AddBox(corners);
  }
  std::string error;
  // Frees the old mesh. If the build fails, the query still holds the old pointer, so code must
  // check mesh before using it, as Nearest does.
  impl_->mesh = BuildNavMesh(geo, settings_, error);
  // Rises even when no mesh results, so polygon references from an earlier mesh can be told apart.
  ++impl_->meshGeneration;
  if (impl_->mesh) {
    // 4096 is the search node limit; a search that runs out yields the best partial path.
    impl_->query->init(impl_->mesh.get(), 4096);
    int live = 0;
    for (auto& h : impl_->agents) live += h && h->isActiveAndEnabled();
    // Doubles until the live agents fit: 128 with 300 agents goes to 256, then 512. Agents beyond
    // the cap do not enlarge it further.
    int n = std::max(settings_.maxAgents, 1);
    while (n < live && n < kMaxCrowdAgents) n = std::min(n * 2, kMaxCrowdAgents);
    impl_->InitCrowd(n, settings_.agentRadius);
  } else if (!geo.tris.empty()) {
    world_.log().Warning("navigation mesh not built: " + error);
  }
  for (auto& h : impl_->agents)
    if (h && h->isActiveAndEnabled()) PlaceAgent(*h);
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void NavigationWorld::Impl::InitCrowd(int n, float agentRadius) {
  capacity = n;
  // The largest agent radius the crowd expects is four times the mesh's, at least 2: 0.5 gives 2,
  // 0.8 gives 3.2.
  crowd->init(n, std::max(agentRadius * 4.f, 2.f), mesh.get());
  // Read after init, which fills in the defaults; only the sampling pattern is changed.
  dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
  p.adaptiveDivs = 7;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(0, &p);
}

dtPolyRef NavigationWorld::Impl::Nearest(Vector3 p, Vector3 ext, Vector3& nearest) const {
  if (!mesh) return 0;
  dtPolyRef ref = 0;
  float out[3];
  // Detour reports success with a zero reference when the box holds no polygon, so both are
  // tested. `nearest` is untouched on failure.
  if (dtStatusFailed(query->findNearestPoly(Ptr(p), Ptr(ext), &filter, &ref, out)) || !ref) return 0;
  nearest = {out[0], out[1], out[2]};
  return ref;
}

NavMeshHit NavigationWorld::SamplePosition(Vector3 point, float maxDistance) {
  EnsureBuilt();
  NavMeshHit hit;
  // Written as a negation so that NaN is refused along with zero and negative distances.
  if (!(maxDistance > 0.f)) return hit;
  Vector3 nearest;
  if (!impl_->Nearest(point, {maxDistance, maxDistance, maxDistance}, nearest)) return hit;
  float d = Vector3::Distance(point, nearest);
  // The search box reaches farther at its corners than the distance allows: with a limit of 1, an
  // offset of (0.9, 0, 0.9) fits the box but is 1.27 away.
  if (d > maxDistance) return hit;
  hit.hit = true;
  hit.position = nearest;
  hit.distance = d;
  return hit;
}

bool NavigationWorld::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
  EnsureBuilt();
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  Vector3 ext{2.f, 4.f, 2.f}, a, b;
  dtPolyRef ra = impl_->Nearest(from, ext, a), rb = impl_->Nearest(to, ext, b);
  if (!ra || !rb) return false;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  dtStatus st = impl_->query->findPath(ra, rb, Ptr(a), Ptr(b), &impl_->filter, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  Vector3 end = b;
  // When the goal cannot be reached, findPath ends at the polygon closest to it, so the end moves
  // to that polygon's nearest point to the goal.
  if (polys[n - 1] != rb) impl_->query->closestPointOnPoly(polys[n - 1], Ptr(b), &end.x, nullptr);
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  impl_->query->findStraightPath(Ptr(a), Ptr(end), polys, n, straight, nullptr, nullptr, &ns, kMaxPathPolys);
  for (int i = 0; i < ns; ++i) path.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  path.status = polys[n - 1] == rb ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return !path.corners.empty();
}

std::vector<NavPolygon> NavigationWorld::Polygons() {
  EnsureBuilt();
  std::vector<NavPolygon> out;
  if (!impl_->mesh) return out;
  const dtNavMesh& m = *impl_->mesh;
  for (int t = 0; t < m.getMaxTiles(); ++t) {
    const dtMeshTile* tile = m.getTile(t);
    // Tile slots may be empty; those have no header.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& p = tile->polys[i];
      // Skips off-mesh connections, which are links of two points without an area.
      if (p.getType() != DT_POLYTYPE_GROUND) continue;
      NavPolygon poly;
      for (int v = 0; v < p.vertCount; ++v) {
        // Vertex indices count triples of floats: index 4 starts at float 12.
        const float* q = &tile->verts[p.verts[v] * 3];
        poly.vertices.push_back({q[0], q[1], q[2]});
      }
      out.push_back(std::move(poly));
    }
  }
  return out;
}

namespace NavMesh {
NavMeshHit SamplePosition(World& world, Vector3 point, float maxDistance) {
  return NavigationWorld::Of(world).SamplePosition(point, maxDistance);
}
bool SamplePosition(World& world, Vector3 point, NavMeshHit& hit, float maxDistance) {
  // Overwrites `hit` on a miss too, leaving its defaults.
  hit = SamplePosition(world, point, maxDistance);
  return hit.hit;
}
bool CalculatePath(World& world, Vector3 from, Vector3 to, NavMeshPath& path) {
  return NavigationWorld::Of(world).CalculatePath(from, to, path);
}
std::vector<NavPolygon> Polygons(World& world) { return NavigationWorld::Of(world).Polygons(); }
}  // namespace NavMesh

}  // namespace engine
