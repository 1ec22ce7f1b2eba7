#pragma once
// The physics of one world: a simulation stepped in the fixed step, trigger events sent after
// each step, and ray queries. Made on first use by a collider or body (PhysicsWorld::Of).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"

namespace engine {

class World;
class Rigidbody;
class Transform;
class GameObject;

/// The nearest thing a ray met.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  Vector3 point;
  Vector3 normal;
  float distance = 0.f;
};

/// Every layer but 2 ("Ignore Raycast").
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

/// A collider as the debug view draws it.
struct ColliderDebugInfo {
  const Collider* collider = nullptr;
  WorldShape shape;
  bool isTrigger = false;
  bool enabled = false;   // active and enabled
  bool hasBody = false;
};

class PhysicsWorld : public WorldSystem {
 public:
  /// The world's physics, created (and added to the world) on first use.
  static PhysicsWorld& Of(World& world);
  /// Null when nothing in the world has used physics yet.
  static PhysicsWorld* Find(World& world);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  int order() const override { return 0; }
  void OnFixedStep(float dt) override;

  /// Metres per second squared; default (0, -9.81, 0).
  Vector3 gravity() const { return gravity_; }
  void set_gravity(Vector3 g);

  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const;
  /// Every collider the ray meets (one hit each), nearest first.
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) const;
  /// Whether a query now would first build what was added since the last step, and so change
  /// when the simulation takes it in: an onlooker that must not alter the run waits for the step.
  bool queryBuildsFirst() const;

  /// Every registered collider with its world volume (active or not).
  std::vector<ColliderDebugInfo> DebugColliders() const;
  /// Trigger pairs overlapping after the last step, as (collider, collider).
  std::vector<std::pair<Collider*, Collider*>> TriggerPairs() const;

  /// What a trigger pair was told after a step.
  enum class TriggerEvent { Enter, Stay, Exit };
  /// Sees every trigger pair event as it is sent, the pair's smaller instance id first (tools
  /// and tests record a match's events with it). One watcher; an empty one stops watching.
  using TriggerWatcher = std::function<void(TriggerEvent, Collider&, Collider&)>;
  void WatchTriggers(TriggerWatcher watcher);
  /// Sees, each step, every trigger pair tested whose volumes are within `slack` metres of
  /// touching (overlapping by less, or apart by less): where two ways of testing may disagree.
  using NearTriggerWatcher = std::function<void(Collider&, Collider&)>;
  void WatchNearTriggers(float slack, NearTriggerWatcher watcher);
  /// Finds trigger overlaps as the engine once did, from Bullet's contact manifolds (every trigger
  /// pair gets contact points and a penetration depth): slower, kept so a test can compare the
  /// events of a whole match both ways. Off by default.
  void ReadTriggersFromContacts(bool on);

  // Called by colliders and bodies.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  /// Makes the next query bring the simulation up to date first (a collider was enabled).
  void MarkChanged();
  /// Ends the collider's trigger contacts without exit messages (disabled, deactivated).
  void DropContacts(Collider& c);

  struct Impl;
  /// The simulation behind it (benchmarks measure the library's own share of a step).
  Impl& impl() { return *impl_; }

 private:
  World& world_;
  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
