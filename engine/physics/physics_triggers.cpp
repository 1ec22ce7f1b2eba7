// Trigger overlaps are read from the step's contact manifolds, then sent after the step:
// all enters, then stays, then exits, each in a stable pair order.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
enum class TriggerEvent { Enter, Stay, Exit };

bool Live(const Collider* c) { return c && c->isActiveAndEnabled() && !c->destroyPending(); }
// A side whose destroy is pending (a pickup that vanishes on touch) still gets the callbacks of
// this step's contact, whichever side is called first.
bool Reachable(const Collider* c) { return c && c->isActiveAndEnabled(); }

void SendTo(GameObject* go, Collider& other, TriggerEvent e) {
  std::vector<Handle<Component>> targets;
  for (auto& c : go->components()) targets.emplace_back(c.get());
  for (auto& h : targets) {
    Component* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    switch (e) {
      case TriggerEvent::Enter: c->OnTriggerEnter(other); break;
      case TriggerEvent::Stay: c->OnTriggerStay(other); break;
      case TriggerEvent::Exit: c->OnTriggerExit(other); break;
    }
  }
}

void Deliver(Collider& self, Collider& other, TriggerEvent e) {
  GameObject* own = self.gameObject();
  SendTo(own, other, e);
  if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != own && Reachable(&self) && Reachable(&other))
    SendTo(rb->gameObject(), other, e);
}

std::pair<int, int> KeyOf(const Collider* a, const Collider* b) {
  int x = a->GetInstanceID(), y = b->GetInstanceID();
  return x < y ? std::pair{x, y} : std::pair{y, x};
}
}  // namespace

Collider* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kTagCollider) return static_cast<PhysicsColliderSlot*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == kTagBody) {
    auto* b = static_cast<PhysicsBodySlot*>(o->getUserPointer());
    if (childIndex < 0) childIndex = 0;
    if (static_cast<std::size_t>(childIndex) < b->children.size() && b->children[childIndex])
      return b->children[childIndex]->collider;
  }
  return nullptr;
}

void PhysicsWorld::Impl::GatherAndSendTriggers() {
  std::map<std::pair<int, int>, TriggerPair> now;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    if (!(oa->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
        !(ob->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > 0.f) continue;
      Collider* a = Resolve(oa, pt.m_index0);
      Collider* b = Resolve(ob, pt.m_index1);
      if (!a || !b || a == b || (!a->isTrigger && !b->isTrigger)) continue;
      PhysicsBodySlot* ba = a->slot_ ? a->slot_->body : nullptr;
      PhysicsBodySlot* bb = b->slot_ ? b->slot_->body : nullptr;
      // Static pairs never report, nor do two colliders of one body.
      if ((!ba && !bb) || ba == bb) continue;
      auto key = KeyOf(a, b);
      if (!now.count(key)) now.emplace(key, TriggerPair{a->GetInstanceID() < b->GetInstanceID() ? a : b,
                                                         a->GetInstanceID() < b->GetInstanceID() ? b : a});
    }
  }
  std::vector<TriggerPair> enters, stays, exits;
  for (auto& [k, p] : now) (pairs.count(k) ? stays : enters).push_back(p);
  for (auto& [k, p] : pairs)
    // A side that was disabled, deactivated or destroyed ends the contact silently.
    if (!now.count(k) && Live(p.a.get()) && Live(p.b.get())) exits.push_back(p);
  pairs = std::move(now);

  auto send = [](std::vector<TriggerPair>& list, TriggerEvent e) {
    for (auto& p : list) {
      Collider* a = p.a.get();
      Collider* b = p.b.get();
      if (!Reachable(a) || !Reachable(b)) continue;
      Deliver(*a, *b, e);
      if (Reachable(a) && Reachable(b)) Deliver(*b, *a, e);
    }
  };
  send(enters, TriggerEvent::Enter);
  send(stays, TriggerEvent::Stay);
  send(exits, TriggerEvent::Exit);
}

}  // namespace engine
