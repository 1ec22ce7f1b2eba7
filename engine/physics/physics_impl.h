#pragma once
// Inside the physics folder only: the Bullet objects behind PhysicsWorld.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Collision groups: static geometry never pairs with static triggers or kinematic bodies,
// so the broadphase only hands over pairs that can matter.
enum PhysicsGroup : int {
  kGroupStaticSolid = 1,
  kGroupDynamic = 2,
  kGroupKinematic = 4,
  kGroupStaticTrigger = 8,
  kGroupBodyTrigger = 16,
};
int PhysicsMaskFor(int group);

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

/// A key that changes whenever the world pose of `t` may have changed (own or an ancestor's
/// local pose, or the chain of parents); stops below `stop`.
unsigned long PoseKey(const Transform* t, const Transform* stop = nullptr);

/// A Bullet shape for a world-space volume (pose not included).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& ws);
/// Whether two world shapes have the same dimensions (pose ignored).
bool SameDimensions(const WorldShape& a, const WorldShape& b);
/// Whether every number of the volume is finite (bad content or a runaway script can break that).
bool IsFinite(const WorldShape& ws);
bool IsFinite(Vector3 v);

enum class SlotMode { None, Own, Child };
enum SlotTag : int { kTagCollider = 1, kTagBody = 2 };

struct PhysicsBodySlot;

struct PhysicsColliderSlot {
  Collider* collider = nullptr;
  std::size_t order = 0;  // registration order, for a stable compound layout
  std::size_t index = 0;  // slot in PhysicsWorld::Impl::colliders
  SlotMode mode = SlotMode::None;
  PhysicsBodySlot* body = nullptr;  // the body it was built for (child or body trigger)
  ColliderShape builtShape;
  bool builtTrigger = false;
  WorldShape ws;                // world volume at the last build or move
  btTransform childLocal;       // Child: pose relative to the body
  int childIndex = -1;
  unsigned long poseKey = 0;
  std::uint32_t poseStep = 0;  // Own: the first step whose trigger tests see its present pose
  // The attached body is looked up again only when bodies come or go or the object moves.
  unsigned long bodyGenSeen = ~0ul;
  unsigned long attachKey = 0;
  PhysicsBodySlot* attached = nullptr;
  // Whether a component on its object or its body's object hears trigger events, as of a
  // structure version of the world.
  unsigned long hearsVersion = ~0ul;
  bool hears = false;
  // The components that may hear its trigger events: its object's, then (from `ownHearers` on)
  // its body's object's when that is another object.
  std::vector<Component*> hearers;
  std::size_t ownHearers = 0;
  // The trigger callbacks (Component::CallbackBit) some hearer may still take: a bit goes once
  // every hearer has shown it keeps the empty default, and all come back with a new list.
  unsigned char mayTake = 0xff;
  bool warned = false;  // a broken volume was reported
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Own
};

struct PhysicsBodySlot {
  Rigidbody* rb = nullptr;
  std::size_t order = 0;  // registration order (one count with the colliders'), for the solver's order
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // child shapes the compound may still hold
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<PhysicsColliderSlot*> children;  // by compound child index; null once detached
  bool inWorld = false;
  bool shapeDirty = true;
  bool paramsDirty = true;
  float builtMass = -1.f;
  bool builtKinematic = false;
  int builtConstraints = -1;
  bool builtGravity = true;
  unsigned long poseKey = 0;
  std::uint32_t poseStep = 0;  // the first step whose trigger tests see its present pose
  btTransform readPose = btTransform::getIdentity();  // as Bullet left it after the last step
  btVector3 linearFactor{1, 1, 1};
  bool warned = false;
};

struct TriggerPair {
  Handle<Collider> a, b;
};

/// An overlapping trigger pair under its key (the two instance ids, smaller first).
struct TriggerContact {
  std::pair<int, int> key;
  TriggerPair pair;
};

/// Whether two convex volumes (sphere, box, capsule) overlap at their poses; touching counts.
/// `slack` metres grows both volumes' surfaces apart (negative: shrinks them).
bool ConvexOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb,
                   float slack = 0.f);

/// Bullet's dispatcher, knowing the world it serves so its near callback can test trigger pairs.
struct TriggerAwareDispatcher : btCollisionDispatcher {
  TriggerAwareDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* impl);
  PhysicsWorld::Impl* impl;
};

/// Bullet's world, solving contacts in an order that depends only on which objects touch.
struct StableOrderDynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;

 private:
  btAlignedObjectArray<btPersistentManifold*> pushing_;  // this step's contacts with a response
};

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  TriggerAwareDispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StableOrderDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

  // A removed collider leaves a hole, closed at the next sync: removing many costs one pass.
  std::vector<std::unique_ptr<PhysicsColliderSlot>> colliders;
  std::size_t colliderHoles = 0;
  void CloseColliderHoles();
  std::vector<std::unique_ptr<PhysicsBodySlot>> bodies;
  std::size_t nextOrder = 0;
  unsigned long bodyGen = 0;  // bumps whenever a body is added or removed
  bool dirty = true;  // something was added since the last sync
  std::vector<TriggerContact> pairs;  // overlapping after the last step, by key
  // This step's touching trigger pairs, found during the step's near phase, before they are
  // sorted (kept to reuse its memory).
  struct RawContact {
    std::pair<int, int> key;
    Collider* a;
    Collider* b;
  };
  std::vector<RawContact> touching;
  // The step's split of the contacts, kept to reuse their memory.
  std::vector<TriggerContact> nextPairs;
  std::vector<TriggerPair> enters, stays, exits;
  TriggerWatcher watcher;
  float nearSlack = 0.f;
  NearTriggerWatcher nearWatcher;
  bool triggersFromContacts = false;

  void Sync();
  void Warn(PhysicsColliderSlot& s);
  void BuildOwn(PhysicsColliderSlot& s, PhysicsBodySlot* body, const ColliderShape& sh);
  void ApplyParams(PhysicsBodySlot& b);
  void SyncCollider(PhysicsColliderSlot& s);
  void SyncBody(PhysicsBodySlot& b, Vector3 gravity);
  void Detach(PhysicsColliderSlot& s);
  void RemoveBodyFromWorld(PhysicsBodySlot& b);
  void RebuildCompound(PhysicsBodySlot& b);
  void ReadBack(float dt);
  /// Near phase of a broadphase pair with a trigger on one side: adds the colliders that
  /// overlap to `touching` (no contact manifold is made).
  void TestTriggerPair(btBroadphasePair& pair);
  // Fixed steps done: the trigger tests under way, or next, are those of step + 1 (a pose set
  // now is first seen by them).
  std::uint32_t step = 0;
  bool Hears(Collider& c);
  /// Whether some component of `c`'s may still take event `e` (false: delivering it does nothing).
  bool MayTake(Collider& c, PhysicsWorld::TriggerEvent e);
  /// Sends one event to the components of `self`'s object (and its body's) that may hear it.
  void Deliver(Collider& self, Collider& other, PhysicsWorld::TriggerEvent e);
  /// The engine's former way: `touching` read from the step's contact manifolds.
  void GatherContactTriggers();
  void SendTriggers();
  Collider* Resolve(const btCollisionObject* o, int childIndex) const;
  /// Makes queries see colliders added since the last step.
  void FlushForQuery();
};

}  // namespace engine
