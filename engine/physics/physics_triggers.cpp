// Trigger overlaps are read from the step's contact manifolds, then sent after the step:
// all enters, then stays, then exits, each in a stable pair order.
#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
using TriggerEvent = PhysicsWorld::TriggerEvent;

bool Live(const Collider* c) { return c && c->isActiveAndEnabled() && !c->destroyPending(); }
// A side whose destroy is pending (a pickup that vanishes on touch) still gets the callbacks of
// this step's contact, whichever side is called first.
bool Reachable(const Collider* c) { return c && c->isActiveAndEnabled(); }

Component::CallbackBit BitOf(TriggerEvent e) {
  switch (e) {
    case TriggerEvent::Enter: return Component::kTriggerEnterBit;
    case TriggerEvent::Stay: return Component::kTriggerStayBit;
    case TriggerEvent::Exit: return Component::kTriggerExitBit;
  }
  return Component::kTriggerStayBit;
}

void SendTo(GameObject* go, Collider& other, TriggerEvent e) {
  // Destroys wait for the end of the frame, so no component leaves the list while the
  // callbacks run; ones they add sit past `n` and wait for the next contact.
  const auto& comps = go->components();
  const std::size_t n = comps.size();
  const Component::CallbackBit bit = BitOf(e);
  for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->KnownDefault(bit) || !c->isActiveAndEnabled()) continue;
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
  touching.clear();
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
      if (b->GetInstanceID() < a->GetInstanceID()) std::swap(a, b);
      touching.push_back({{a->GetInstanceID(), b->GetInstanceID()}, a, b});
    }
  }
  auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
  std::sort(touching.begin(), touching.end(), byKey);
  touching.erase(std::unique(touching.begin(), touching.end(), [](auto& x, auto& y) { return x.key == y.key; }),
                 touching.end());

  // Both lists are in key order: one walk splits them into enters, stays and exits.
  std::vector<TriggerContact> now;
  now.reserve(touching.size());
  std::vector<TriggerPair> enters, stays, exits;
  std::size_t j = 0;
  for (const RawContact& t : touching) {
    for (; j < pairs.size() && pairs[j].key < t.key; ++j)
      // A side that was disabled, deactivated or destroyed ends the contact silently.
      if (Live(pairs[j].pair.a.get()) && Live(pairs[j].pair.b.get())) exits.push_back(pairs[j].pair);
    if (j < pairs.size() && pairs[j].key == t.key) {
      now.push_back(std::move(pairs[j++]));
      stays.push_back(now.back().pair);
    } else {
      now.push_back({t.key, TriggerPair{t.a, t.b}});
      enters.push_back(now.back().pair);
    }
  }
  for (; j < pairs.size(); ++j)
    if (Live(pairs[j].pair.a.get()) && Live(pairs[j].pair.b.get())) exits.push_back(pairs[j].pair);
  pairs = std::move(now);

  auto send = [this](std::vector<TriggerPair>& list, TriggerEvent e) {
    for (auto& p : list) {
      Collider* a = p.a.get();
      Collider* b = p.b.get();
      if (!Reachable(a) || !Reachable(b)) continue;
      if (watcher) watcher(e, *a, *b);
      Deliver(*a, *b, e);
      if (Reachable(a) && Reachable(b)) Deliver(*b, *a, e);
    }
  };
  send(enters, TriggerEvent::Enter);
  send(stays, TriggerEvent::Stay);
  send(exits, TriggerEvent::Exit);
}

}  // namespace engine
