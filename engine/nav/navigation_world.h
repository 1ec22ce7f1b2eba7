#pragma once
// The navigation of one world: its mesh (rebuilt once after every scene load, on first use) and
// the crowd that moves its agents in frame step 5.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class World;
class NavMeshAgent;

class NavigationWorld : public WorldSystem {
 public:
  /// The world's navigation, created on first use.
  static NavigationWorld& Of(World& world);
  static NavigationWorld* Find(World& world);

  explicit NavigationWorld(World& world);
  ~NavigationWorld() override;

  void OnAfterUpdate() override;
  void OnSceneLoaded(const SceneInfo&) override;

  /// Builds the mesh now from the walkable colliders, with the active scene's settings
  /// (or `settings` when given). Agents are re-placed on the new mesh.
  void Rebuild(std::optional<NavMeshSettings> settings = std::nullopt);
  /// Builds the mesh if a scene load (or creation) left it unbuilt.
  void EnsureBuilt();
  /// Whether a mesh exists (built first if a load left it unbuilt).
  bool hasMesh();
  const NavMeshSettings& settings() const { return settings_; }
  /// Milliseconds the last build took.
  double lastBuildMs() const { return lastBuildMs_; }

  NavMeshHit SamplePosition(Vector3 point, float maxDistance);
  bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
  std::vector<NavPolygon> Polygons();

  // Called by agents.
  void Add(NavMeshAgent& a);
  void Remove(NavMeshAgent& a);
  float RemainingDistance(const NavMeshAgent& a);
  bool WarpAgent(NavMeshAgent& a, Vector3 p);
  void ResetAgent(NavMeshAgent& a);
  /// Whether an agent or destination at `p` can be snapped onto the mesh.
  bool OnMesh(Vector3 p);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  /// Places an agent on the mesh, growing a full crowd; a failure is logged once per agent.
  void PlaceAgent(NavMeshAgent& a);
  void GrowCrowd();
  /// Remaining distance along a freshly searched path (when the crowd has none to measure).
  float SearchedDistance(const NavMeshAgent& a);
  World& world_;
  NavMeshSettings settings_;
  bool dirty_ = true;
  double lastBuildMs_ = 0;
  std::unique_ptr<Impl> impl_;
};

/// Reads the settings of a scene's "navigation" object; unknown or mistyped keys keep defaults.
NavMeshSettings NavSettingsForScene(World& world);

}  // namespace engine
