/*
 * Keeps the collider and body slots of one world and drives its fixed step. Impl owns the slots,
 * and each component's slot_ points back to its own. Adding a component only sets dirty; Sync
 * takes the change in at the next step, or sooner when a query calls FlushForQuery. A step loads
 * script velocities into Bullet, simulates, reads the result back and then sends trigger events.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider_taps.h"
#include "engine/physics/physics_impl.h"

namespace engine {

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
  if (!world.GetSystem<ColliderTapSystem>()) world.AddSystem<ColliderTapSystem>(world);
  return world.AddSystem<PhysicsWorld>(world);
}

PhysicsWorld* PhysicsWorld::Find(World& world) { return world.GetSystem<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  impl_->dyn.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  // Static geometry is never moved by the step; its boxes are refreshed when a script moves it.
  dyn.setForceUpdateAllAabbs(false);
}

// Objects leave the Bullet world before their slots are freed. Clearing slot_ lets a component
// that outlives this world call Remove harmlessly, as it returns on null.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) RemoveBodyFromWorld(*b);
  for (auto& c : colliders)
    if (c && c->object) dyn.removeCollisionObject(c->object.get());
  for (auto& c : colliders)
    if (c) c->collider->slot_ = nullptr;
  for (auto& b : bodies) b->rb->slot_ = nullptr;
}

void PhysicsWorld::set_gravity(Vector3 g) {
  gravity_ = g;
  impl_->dyn.setGravity(ToBt(g));
  // Bullet keeps a gravity value in each body as well as in the world.
  for (auto& b : impl_->bodies) b->paramsDirty = true;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.slot_) return;
  auto s = std::make_unique<PhysicsColliderSlot>();
  s->collider = &c;
  // Colliders and bodies draw from one counter, so order ranks any two slots by when they were
  // added.
  s->order = impl_->nextOrder++;
  s->index = impl_->colliders.size();
  c.slot_ = s.get();
  impl_->colliders.push_back(std::move(s));
  impl_->dirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
  if (!c.slot_) return;
  DropContacts(c);
  impl_->Detach(*c.slot_);
  // Leaves a null hole so the other slots' index stays right: removing 1 of 0, 1, 2 keeps 2 at 2
  // until CloseColliderHoles moves it to 1. Loops over colliders must skip nulls until then.
  impl_->colliders[c.slot_->index].reset();
  ++impl_->colliderHoles;
  c.slot_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.slot_) return;
  auto s = std::make_unique<PhysicsBodySlot>();
  s->rb = &b;
  s->order = impl_->nextOrder++;
  b.slot_ = s.get();
  impl_->bodies.push_back(std::move(s));
  impl_->dirty = true;
  impl_->bodyGen++;
}

void PhysicsWorld::Remove(Rigidbody& b) {
  PhysicsBodySlot* s = b.slot_;
  if (!s) return;
  // Its colliders become static geometry (or go) at the next sync.
  for (auto& c : impl_->colliders)
    if (c && c->body == s) impl_->Detach(*c);
  impl_->RemoveBodyFromWorld(*s);
  impl_->bodyGen++;
  // The erase below frees the slot, so no collider may still point to it.
  for (auto& c : impl_->colliders)
    if (c && c->attached == s) c->attached = nullptr;
  auto& v = impl_->bodies;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == s; }), v.end());
  b.slot_ = nullptr;
}

void PhysicsWorld::WatchTriggers(TriggerWatcher watcher) { impl_->watcher = std::move(watcher); }

void PhysicsWorld::WatchNearTriggers(float slack, NearTriggerWatcher watcher) {
  impl_->nearSlack = slack;
  impl_->nearWatcher = std::move(watcher);
}

void PhysicsWorld::ReadTriggersFromContacts(bool on) { impl_->triggersFromContacts = on; }

void PhysicsWorld::MarkChanged() { impl_->dirty = true; }

void PhysicsWorld::Impl::CloseColliderHoles() {
  if (!colliderHoles) return;
  std::erase(colliders, nullptr);
  colliderHoles = 0;
  for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->index = i;
}

// Also sweeps out pairs with a side that no longer exists. If a dropped pair overlaps in a later
// step, SendTriggers finds it new and sends Enter again.
void PhysicsWorld::DropContacts(Collider& c) {
  std::erase_if(impl_->pairs, [&](const TriggerContact& t) {
    return t.pair.a.get() == &c || t.pair.b.get() == &c || !t.pair.a || !t.pair.b;
  });
}

void PhysicsWorld::OnFixedStep(float dt) {
  if (dt <= 0.f) return;
  impl_->Sync();
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->rb->isKinematic) {
      Rigidbody& rb = *b->rb;
      // With velocity 2, pending acceleration 10 and dt 0.02, the body starts the step at 2.2.
      // Clearing the sum makes a force last one step.
      Vector3 v = rb.velocity + rb.pendingAcceleration_ * dt;
      rb.pendingAcceleration_ = {};
      b->body->setLinearVelocity(ToBt(v) * b->linearFactor);
      b->body->setAngularVelocity(ToBt(rb.angularVelocity) * b->body->getAngularFactor());
    }
  // Must precede the simulation, whose near callback fills this list.
  impl_->touching.clear();
  // Zero substeps makes Bullet advance once by exactly dt, without accumulating time.
  impl_->dyn.stepSimulation(dt, 0, dt);
  if (impl_->triggersFromContacts) impl_->GatherContactTriggers();
  impl_->ReadBack(dt);
  impl_->SendTriggers();
  // Raised last, because TestTriggerPair stamps its kept answers with step + 1 while the
  // simulation runs.
  ++impl_->step;
}

std::vector<ColliderDebugInfo> PhysicsWorld::DebugColliders() const {
  std::vector<ColliderDebugInfo> out;
  for (auto& s : impl_->colliders) {
    if (!s) continue;
    ColliderDebugInfo d;
    d.collider = s->collider;
    d.shape = s->collider->worldShape();
    d.isTrigger = s->collider->isTrigger;
    d.enabled = s->collider->isActiveAndEnabled();
    d.hasBody = s->collider->attachedRigidbody() != nullptr;
    out.push_back(d);
  }
  return out;
}

std::vector<std::pair<Collider*, Collider*>> PhysicsWorld::TriggerPairs() const {
  std::vector<std::pair<Collider*, Collider*>> out;
  for (auto& t : impl_->pairs)
    if (t.pair.a && t.pair.b) out.emplace_back(t.pair.a.get(), t.pair.b.get());
  return out;
}

bool PhysicsWorld::queryBuildsFirst() const { return impl_->dirty; }

void PhysicsWorld::Impl::FlushForQuery() {
  if (!dirty) return;
  Sync();
  // Bullet's ray tests go through the broadphase boxes, so bodies need theirs refreshed outside a
  // step.
  for (auto& b : bodies)
    if (b->inWorld) dyn.updateSingleAabb(b->body.get());
}

}  // namespace engine
