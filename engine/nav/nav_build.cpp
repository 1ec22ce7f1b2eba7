// The Recast pipeline for one tile covering the whole level.
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/nav/nav_impl.h"

namespace engine {

// Turns boxes into triangles and triangles into a Detour mesh of a single tile. BuildNavMesh
// refuses empty geometry and asks one cache, shared by the whole process, for the tile's bytes. On
// a miss Recast voxelises the triangles, filters and erodes the walkable cells, and traces regions
// into contours, polygons and a detail mesh, which Detour packs into bytes. Each mesh then gets
// its own copy of them. A failing stage yields empty data or null and puts a short message in the
// error string.
void NavGeometry::AddBox(const Vector3 c[8]) {
  // Indices count from the vertices already present, so a second box starts at 8.
  int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < 8; ++i) {
    verts.push_back(c[i].x);
    verts.push_back(c[i].y);
    verts.push_back(c[i].z);
  }
  // Corner i has bits (x, y, z) = (i & 1, i & 2, i & 4). Faces wind counter-clockwise seen from
  // outside in Recast's terms, so an up face gets an upward normal.
  static const int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (auto& f : kFaces) {
    int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    // Each quad splits along its first diagonal, keeping the winding: {2, 6, 7, 3} becomes (2, 6,
    // 7) and (2, 7, 3).
    tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
}

namespace {
// Recast's objects come from its own allocator and need its matching free function; holding them
// this way releases them on every early return.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

/// Detour's data for one tile made from the geometry; empty (and a message) when it gives none.
std::vector<unsigned char> MakeTileData(const NavGeometry& geo, const NavMeshSettings& s, std::string& error) {
  // False turns off Recast's logging and timers, so the error string is the only report.
  rcContext ctx(false);
  int nverts = static_cast<int>(geo.verts.size() / 3);
  int ntris = static_cast<int>(geo.tris.size() / 3);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  // The lower limit also keeps the divisions by cs and ch below away from zero.
  cfg.cs = std::max(s.cellSize, 0.02f);
  cfg.ch = std::max(s.cellHeight, 0.02f);
  cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.f, 89.f);
  // Sizes become whole voxels, rounded against the agent: height and radius up, climb down. With
  // the defaults a radius of 0.5 / 0.15 = 3.33 becomes 4 cells, or 0.6 m.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Counted in cells: 64 cells of 0.15 m cover 1.44 square metres.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is also Detour's limit; dtCreateNavMeshData refuses polygons with more.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(geo.verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Checked before the grid is allocated. The limit is on the product, so at 0.15 m a level of 300
  // by 300 m just fits, and a longer one may if it is narrower.
  if (static_cast<long>(cfg.width) * cfg.height > 2000L * 2000L) {
    error = "level too large for the cell size";
    return {};
  }

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "heightfield";
    return {};
  }
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  // Marks only triangles within the slope limit. Steeper ones keep area 0 but are still
  // rasterized, so they block.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), nverts, geo.tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb)) {
    error = "rasterize";
    return {};
  }
  // This filter makes low steps walkable again, while the next two take walkability away. Run
  // after them, it could restore spans they had just ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  // Each step needs the one before it, and the chain stops at the first failure. Eroding by the
  // radius keeps an agent's centre clear of walls and edges; the regions grow from the distance
  // field.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "regions";
    return {};
  }
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "contours";
    return {};
  }
  std::unique_ptr<rcPolyMesh, PolyDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "polygons";
    return {};
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "detail mesh";
    return {};
  }
  // Recast does not treat an empty result as an error, so it is caught here.
  if (pmesh->npolys == 0) {
    error = "no walkable area";
    return {};
  }
  // Detour's filter accepts a polygon only if its flags share a bit with the include mask; with
  // flags left at 0 no query would find it.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // World units here, unlike the voxel counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "too many vertices for one mesh tile";
    return {};
  }
  // The bytes belong to Detour's allocator, so they are copied before dtFree.
  std::vector<unsigned char> tile(data, data + size);
  dtFree(data);
  return tile;
}

/// Worlds side by side in one process (a room's clients run headless together) load the same
/// level: a mesh made for one geometry is copied for the next instead of being made again. Recast
/// is deterministic, so a copy is what a new build would give, byte for byte.
struct BuiltTile {
  // The full input is kept, so a match is exact and not a matter of equal hashes.
  std::vector<float> verts;
  std::vector<int> tris;
  float settings[6];
  std::vector<unsigned char> data;
};
constexpr std::size_t kKeptTiles = 4;  // the levels built last

template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // The empty check keeps memcmp from being given null pointers.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

class TileCache {
 public:
  std::vector<unsigned char> Get(const NavGeometry& geo, const NavMeshSettings& s, std::string& error) {
    float key[6];
    KeyOf(s, key);
    {
      // Held only for the lookup, so a slow build doesn't block other threads. Two that miss
      // together both build and store the same tile.
      std::lock_guard<std::mutex> lock(mutex_);
      for (const BuiltTile& t : tiles_)
        if (std::memcmp(t.settings, key, sizeof key) == 0 && SameBytes(t.verts, geo.verts) && SameBytes(t.tris, geo.tris))
          return t.data;
    }
    std::vector<unsigned char> data = MakeTileData(geo, s, error);
    // Failures are not kept, so the next call runs the build again and gets its message.
    if (data.empty()) return data;
    std::lock_guard<std::mutex> lock(mutex_);
    BuiltTile& t = tiles_.emplace_back(BuiltTile{geo.verts, geo.tris, {}, data});
    std::memcpy(t.settings, key, sizeof key);
    // Drops the tile built longest ago; a hit does not renew a tile's place.
    if (tiles_.size() > kKeptTiles) tiles_.pop_front();
    return data;
  }

 private:
  static void KeyOf(const NavMeshSettings& s, float* key) {
    // maxAgents is left out because it has no effect on the tile.
    const float values[6] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
    std::memcpy(key, values, sizeof values);
  }
  std::mutex mutex_;
  std::deque<BuiltTile> tiles_;
};

}  // namespace

std::unique_ptr<dtNavMesh, NavMeshDeleter> BuildNavMesh(const NavGeometry& geo, const NavMeshSettings& s,
                                                        std::string& error) {
  if (geo.tris.empty()) {
    error = "no walkable colliders";
    return nullptr;
  }
  static TileCache cache;
  const std::vector<unsigned char> tile = cache.Get(geo, s, error);
  if (tile.empty()) return nullptr;
  const int size = static_cast<int>(tile.size());
  // DT_TILE_FREE_DATA makes the mesh free this block with dtFree, so it must come from dtAlloc.
  // Detour also writes links into its tile, so meshes cannot share one buffer.
  auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
  if (!data) {
    error = "out of memory";
    return nullptr;
  }
  std::memcpy(data, tile.data(), tile.size());
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "mesh init";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine
