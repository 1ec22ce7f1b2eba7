#include "platform/npc/monster_brain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/player_health.h"

namespace npc {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kScanInterval = 0.2f;   // seconds between looks around
constexpr float kRepathInterval = 0.3f;  // seconds between new destinations while chasing
constexpr float kGiveUpSeconds = 5.f;    // a target it could not reach is left alone this long
constexpr std::size_t kMaxSeen = 16;     // player characters remembered for the running test
constexpr float kBodyHeight = 1.f;       // where on a player the eyes aim

bool IsWithin(const GameObject& child, const GameObject& root) {
  for (const engine::Transform* t = child.transform(); t; t = t->parent())
    if (t->gameObject() == &root) return true;
  return false;
}

bool Alive(GameObject& player) {
  auto* d = player.GetComponent<PlayerDamage>();
  return !(d && d->dead) && player.activeInHierarchy();
}

Vector3 Flat(Vector3 v) { return {v.x, 0.f, v.z}; }
}  // namespace

bool MonsterBrain::IsOwner() const {
  auto* view = GetComponent<net::NetworkView>();
  return !view || view->IsMine();
}

float MonsterBrain::secondsWithoutProgress() const {
  if (!started() || state_ == BrainState::Dead || !IsOwner()) return 0.f;
  return static_cast<float>(world().time().time) - progressSince_;
}

void MonsterBrain::Start() {
  nav_ = GetComponent<engine::NavMeshAgent>();
  agent_ = GetComponent<MonsterAgent>();
  anim_ = GetComponent<engine::Animator>();
  const float now = static_cast<float>(world().time().time);
  progressSince_ = now;
  progressFrom_ = transform()->position();
  // A brief pause first so that every monster does not set off in the same frame.
  waitUntil_ = now + world().random().Range(0.f, 1.f);
}

void MonsterBrain::Update() {
  engine::NavMeshAgent* nav = nav_.get();
  if (!nav) return;
  const bool owner = IsOwner();
  // Only the owner's crowd moves the monster; copies follow the pose stream. A host hand-over
  // gives the brain to the new host. A dead body's agent stays off (it lies still).
  const bool moves = owner && !(agent_ && agent_->dead());
  if (nav->enabled() != moves) nav->set_enabled(moves);
  if (!owner || state_ == BrainState::Dead) return;
  if (MonsterAgent* a = agent_.get(); a && a->dead()) {
    OnDeath();
    return;
  }
  Think(static_cast<float>(world().time().time));
  if (anim_) anim_->SetFloat("Speed", nav->velocity().magnitude());
}

void MonsterBrain::Think(float now) {
  if (now >= nextScan_) {
    nextScan_ = now + kScanInterval;
    Scan(now);
  }
  // A target gone between looks (hidden in a locker) is lost at once, not bitten.
  if (GameObject* t = target_.get(); t && !t->activeInHierarchy()) {
    target_ = {};
    state_ = BrainState::Wander;
  }
  if (target_ && now - lastNoticed_ > loseInterestAfter) {
    target_ = {};
    state_ = BrainState::Wander;
  }
  if (state_ == BrainState::Chase && target_) Chase(now);
  else Wander(now);
  WatchProgress(now);
}

bool MonsterBrain::ignoring(const GameObject* player) const {
  return player && player == ignored_.get() && static_cast<float>(world().time().time) < ignoredUntil_;
}

bool MonsterBrain::CanSee(GameObject& player) const {
  const Vector3 eye = transform()->position() + Vector3{0, eyeHeight, 0};
  const Vector3 body = player.transform()->position() + Vector3{0, kBodyHeight, 0};
  if (Vector3::Distance(eye, body) > sightRange) return false;
  auto hit = engine::Physics::Linecast(world(), eye, body);
  // Nothing in between, or the first thing the ray meets is part of the player.
  return !hit || (hit->gameObject && IsWithin(*hit->gameObject, player)) ||
         (hit->gameObject && IsWithin(*hit->gameObject, *gameObject()));
}

void MonsterBrain::Scan(float now) {
  const Vector3 me = transform()->position();
  GameObject* best = nullptr;
  float bestDistance = 1e30f;
  std::vector<Seen> next;
  for (GameObject* p : world().FindGameObjectsWithTag("Player")) {
    if (next.size() >= kMaxSeen) break;
    const Vector3 at = p->transform()->position();
    Vector3 before = at;
    for (auto& s : seen_)
      if (s.player.get() == p) before = s.lastPosition;
    next.push_back({engine::Handle<GameObject>(p), at});
    if (!Alive(*p) || (p == ignored_.get() && now < ignoredUntil_)) continue;
    const float d = Vector3::Distance(me, at);
    const float speed = Vector3::Distance(Flat(at), Flat(before)) / kScanInterval;
    const bool heard = d <= hearingRange && speed >= runningSpeed;
    if ((heard || CanSee(*p)) && d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  seen_ = std::move(next);
  if (GameObject* t = target_.get(); t && !Alive(*t)) target_ = {};
  if (best) {
    if (best != target_.get()) nextRepath_ = 0.f;
    target_ = best;
    lastNoticed_ = now;
    state_ = BrainState::Chase;
  }
}

void MonsterBrain::Hear(Vector3 where, float range, float now) {
  if (!IsOwner() || state_ == BrainState::Dead) return;
  if (Vector3::Distance(transform()->position(), where) > range) return;
  if (state_ == BrainState::Chase && target_) return;
  // Go and look where the noise came from.
  if (nav_) nav_->SetDestination(where);
  waitUntil_ = now;
}

void MonsterBrain::MakeNoise(engine::World& world, Vector3 where, float range) {
  const float now = static_cast<float>(world.time().time);
  for (MonsterBrain* b : world.FindObjectsOfType<MonsterBrain>()) b->Hear(where, range, now);
}

void MonsterBrain::Chase(float now) {
  engine::NavMeshAgent& nav = *nav_;
  GameObject& t = *target_;
  nav.speed = chaseSpeed;
  const Vector3 at = t.transform()->position();
  const float d = Vector3::Distance(Flat(transform()->position()), Flat(at));
  if (d <= attackReach) {
    nav.set_isStopped(true);
    if (now >= nextAttack_) {
      nextAttack_ = now + attackCooldown;
      ++attacks_;
      if (anim_) anim_->SetTrigger("Attack");
      if (auto* health = t.GetComponent<PlayerHealth>()) health->TakeDamage(attackDamage, tag());
    }
    progressSince_ = now;  // standing at the player is not being stuck
    return;
  }
  nav.set_isStopped(false);
  if (now >= nextRepath_) {
    nextRepath_ = now + kRepathInterval;
    if (!nav.SetDestination(at)) {
      GiveUp(now);
      return;
    }
  }
  // The crowd found no way to the player: leave it and wander.
  if (!nav.pathPending() && !nav.hasPath()) GiveUp(now);
}

void MonsterBrain::GiveUp(float now) {
  ignored_ = target_;
  ignoredUntil_ = now + kGiveUpSeconds;
  target_ = {};
  state_ = BrainState::Wander;
  waitUntil_ = now;
  if (nav_) nav_->ResetPath();
}

void MonsterBrain::Wander(float now) {
  engine::NavMeshAgent& nav = *nav_;
  nav.speed = wanderSpeed;
  nav.set_isStopped(false);
  const bool arrived = !nav.pathPending() && (!nav.hasPath() || nav.remainingDistance() <= nav.stoppingDistance + 0.3f);
  if (!arrived || now < waitUntil_) return;
  engine::Random& rnd = world().random();
  const Vector3 r = rnd.insideUnitSphere();
  const Vector3 candidate = transform()->position() + Vector3{r.x, 0.f, r.z} * wanderRadius;
  engine::NavMeshHit hit = engine::NavMesh::SamplePosition(world(), candidate, 3.f);
  if (hit.hit && nav.SetDestination(hit.position)) {
    bestRemaining_ = 1e30f;
    progressSince_ = now;
  }
  waitUntil_ = now + rnd.Range(0.5f, 2.f);
}

void MonsterBrain::WatchProgress(float now) {
  engine::NavMeshAgent& nav = *nav_;
  const Vector3 here = transform()->position();
  const bool moving = nav.hasPath() && !nav.isStopped();
  // Progress is getting closer along the path or moving at all; standing idle between wander
  // points counts too.
  if (!moving || Vector3::Distance(here, progressFrom_) > 0.5f) {
    progressFrom_ = here;
    progressSince_ = now;
    return;
  }
  if (now - progressSince_ < stuckAfter) return;
  // Walking into a wall or another monster for too long: drop what it was doing.
  if (target_) GiveUp(now);
  nav.ResetPath();
  waitUntil_ = now;
  progressFrom_ = here;
  progressSince_ = now;
}

void MonsterBrain::OnHit() {
  // A hurt monster looks for who did it: the nearest living player it can see.
  nextScan_ = 0.f;
}

void MonsterBrain::OnDeath() {
  state_ = BrainState::Dead;
  target_ = {};
  if (auto* nav = nav_.get(); nav && nav->isActiveAndEnabled()) nav->set_isStopped(true);
}

void MonsterBrain::Register(engine::TypeBuilder<MonsterBrain>& t) {
  t.field<&MonsterBrain::wanderSpeed>("wanderSpeed")
      .field<&MonsterBrain::chaseSpeed>("chaseSpeed")
      .field<&MonsterBrain::sightRange>("sightRange")
      .field<&MonsterBrain::hearingRange>("hearingRange")
      .field<&MonsterBrain::attackReach>("attackReach")
      .field<&MonsterBrain::attackDamage>("attackDamage")
      .field<&MonsterBrain::attackCooldown>("attackCooldown")
      .field<&MonsterBrain::loseInterestAfter>("loseInterestAfter")
      .field<&MonsterBrain::wanderRadius>("wanderRadius")
      .field<&MonsterBrain::eyeHeight>("eyeHeight")
      .field<&MonsterBrain::stuckAfter>("stuckAfter")
      .field<&MonsterBrain::runningSpeed>("runningSpeed");
}

}  // namespace npc
