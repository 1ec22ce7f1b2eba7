#pragma once
// The NPC package's brain: on the monster owner's client only it wanders the navigation mesh,
// notices a player it can see (rays that walls block) or hear (running, a shot) within range,
// chases, attacks in reach with a cooldown and loses a player who stays out of sight. A
// target it cannot reach, or a wall it keeps walking into, makes it give up and wander.
// Other clients never think for the monster: they follow its pose stream (MonsterPoseSync).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class World;
}  // namespace engine

namespace npc {

class MonsterAgent;

/// What the brain is doing.
enum class BrainState { Wander, Chase, Dead };

class MonsterBrain : public engine::Component {
 public:
  /// Metres per second while wandering and while chasing.
  float wanderSpeed = 1.5f;
  float chaseSpeed = 3.5f;
  /// Metres: how far it sees (line of sight) and hears a running player.
  float sightRange = 12.f;
  float hearingRange = 6.f;
  /// Metres from the monster to the player's body within which it attacks.
  float attackReach = 1.6f;
  /// Health taken from the player per attack, and seconds between attacks.
  int attackDamage = 10;
  float attackCooldown = 1.5f;
  /// Seconds without seeing or hearing its target before it gives up.
  float loseInterestAfter = 4.f;
  /// Wander points are picked within this many metres.
  float wanderRadius = 10.f;
  /// Height of the eyes above the object's origin.
  float eyeHeight = 1.f;
  /// Seconds a monster may make no progress towards its destination before it picks another.
  float stuckAfter = 2.5f;
  /// A player who moves faster than this (metres per second) is running and can be heard.
  float runningSpeed = 6.5f;

  BrainState state() const { return state_; }
  /// The player being chased, if any.
  engine::GameObject* target() const { return target_.get(); }
  /// Seconds since the monster last made progress (a soak test reads it).
  float secondsWithoutProgress() const;
  /// Whether it leaves `player` alone for now: it gave up reaching that player a moment ago.
  bool ignoring(const engine::GameObject* player) const;
  /// Attacks made since creation.
  int attacksMade() const { return attacks_; }

  /// A shot or another loud noise at `where`, heard by every monster within `range` metres.
  static void MakeNoise(engine::World& world, engine::Vector3 where, float range);

  // Called by MonsterAgent.
  void OnHit();
  void OnDeath();

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<MonsterBrain>& t);

 private:
  struct Seen {
    engine::Handle<engine::GameObject> player;
    engine::Vector3 lastPosition;
  };
  bool IsOwner() const;
  void Think(float now);
  void Scan(float now);
  bool CanSee(engine::GameObject& player) const;
  void Chase(float now);
  void Wander(float now);
  void GiveUp(float now);
  void WatchProgress(float now);
  void Hear(engine::Vector3 where, float range, float now);

  BrainState state_ = BrainState::Wander;
  engine::Handle<engine::NavMeshAgent> nav_;
  engine::Handle<MonsterAgent> agent_;
  engine::Handle<engine::Animator> anim_;
  engine::Handle<engine::GameObject> target_;
  engine::Handle<engine::GameObject> ignored_;  // a target it just gave up on
  float ignoredUntil_ = 0.f;
  float lastNoticed_ = 0.f;
  float nextScan_ = 0.f;
  float nextAttack_ = 0.f;
  float nextRepath_ = 0.f;
  float waitUntil_ = 0.f;
  float progressSince_ = 0.f;
  engine::Vector3 progressFrom_;
  float bestRemaining_ = 1e30f;
  std::vector<Seen> seen_;  // one entry per player character, for the running test
  int attacks_ = 0;
};

}  // namespace npc
