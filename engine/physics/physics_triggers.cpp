// Trigger overlaps are found in the step's near phase by an overlap test (no contact manifolds),
// then sent after the step: all enters, then stays, then exits, each in a stable pair order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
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

// Destroys wait for the end of the frame, so no component leaves the list while the callbacks
// run; ones they add join the list when it is next asked for, at the next contact. Returns
// whether some of them may still take the event (one not called yet, or not a default).
bool SendTo(const std::vector<Component*>& hearers, std::size_t from, std::size_t to, Collider& other, TriggerEvent e) {
  const Component::CallbackBit bit = BitOf(e);
  bool mayTake = false;
  for (std::size_t i = from; i < to; ++i) {
    Component* c = hearers[i];
    if (c->KnownDefault(bit)) continue;
    if (c->isActiveAndEnabled()) {
      switch (e) {
        case TriggerEvent::Enter: c->OnTriggerEnter(other); break;
        case TriggerEvent::Stay: c->OnTriggerStay(other); break;
        case TriggerEvent::Exit: c->OnTriggerExit(other); break;
      }
    }
    mayTake |= !c->KnownDefault(bit);
  }
  return mayTake;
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

namespace {
bool IsTrigger(const btCollisionObject* o) { return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE; }

// Pairs with a trigger on one side are tested for overlap only; the rest get Bullet's contacts.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* oa = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if ((!IsTrigger(oa) && !IsTrigger(ob)) || static_cast<TriggerAwareDispatcher&>(d).impl->triggersFromContacts) {
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
  if (d.needsCollision(oa, ob)) static_cast<TriggerAwareDispatcher&>(d).impl->TestTriggerPair(pair);
}

/// One convex volume of a collision object: the object itself, or a child of a body's compound.
struct Part {
  Collider* collider;
  const btCollisionShape* shape;
  btTransform pose;
};

// A body's children are few (a character has one): a small fixed buffer, no allocation.
constexpr int kMaxParts = 16;
// The first step whose tests see the object where it is now.
std::uint32_t PoseStepOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagCollider) return static_cast<const PhysicsColliderSlot*>(o->getUserPointer())->poseStep;
  if (o->getUserIndex() == kTagBody) return static_cast<const PhysicsBodySlot*>(o->getUserPointer())->poseStep;
  return UINT32_MAX;
}

// A pair's last overlap answers, kept in the broadphase pair itself (Bullet leaves that word to
// its user and clears it for a new pair): the step they were found in and one bit a pair of
// parts. Volumes that have not moved since, nor changed (a changed one is a new Bullet object,
// so a new pair), overlap as they did.
struct KeptOverlaps {
  std::uint32_t step;  // 0: none kept
  std::uint32_t bits;
};
constexpr int kKeptBits = 32;
static_assert(sizeof(std::uint64_t) <= sizeof(void*));
KeptOverlaps KeptIn(const btBroadphasePair& pair) {
  std::uint64_t word;
  std::memcpy(&word, &pair.m_internalInfo1, sizeof word);
  return {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)};
}
void Keep(btBroadphasePair& pair, const KeptOverlaps& k) {
  const std::uint64_t word = k.step | static_cast<std::uint64_t>(k.bits) << 32;
  std::memcpy(&pair.m_internalInfo1, &word, sizeof word);
}

int PartsOf(const btCollisionObject* o, Part* out, const PhysicsWorld::Impl& impl) {
  if (o->getUserIndex() == kTagCollider) {
    out[0] = {impl.Resolve(o, 0), o->getCollisionShape(), o->getWorldTransform()};
    return 1;
  }
  if (o->getUserIndex() != kTagBody) return 0;
  auto* b = static_cast<const PhysicsBodySlot*>(o->getUserPointer());
  const btCompoundShape* compound = b->compound.get();
  const int n = compound ? std::min(compound->getNumChildShapes(), kMaxParts) : 0;
  for (int i = 0; i < n; ++i)
    out[i] = {impl.Resolve(o, i), compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i)};
  return n;
}

bool BoxesMeet(const Part& a, const Part& b) {
  btVector3 amin, amax, bmin, bmax;
  a.shape->getAabb(a.pose, amin, amax);
  b.shape->getAabb(b.pose, bmin, bmax);
  return TestAabbAgainstAabb2(amin, amax, bmin, bmax);
}
}  // namespace

TriggerAwareDispatcher::TriggerAwareDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* owner)
    : btCollisionDispatcher(config), impl(owner) {
  setNearCallback(&NearCallback);
}

bool PhysicsWorld::Impl::Hears(Collider& c) {
  PhysicsColliderSlot* s = c.slot_;
  if (!s) return true;  // not in this world's physics: take it as hearing
  const unsigned long version = world.structureVersion();
  if (s->hearsVersion == version) return s->hears;
  auto gather = [&](GameObject* go) {
    for (const auto& comp : go->components()) {
      if (comp.get() == go->transform()) continue;
      const TypeInfo* type = comp->typeInfo();
      if (!type || type->hearsTriggers) s->hearers.push_back(comp.get());  // an unregistered type may hear them
    }
  };
  s->hearers.clear();
  gather(c.gameObject());
  s->ownHearers = s->hearers.size();
  if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->gameObject() != c.gameObject()) gather(rb->gameObject());
  s->hearsVersion = version;
  s->hears = !s->hearers.empty();
  s->mayTake = 0xff;
  return s->hears;
}

bool PhysicsWorld::Impl::MayTake(Collider& c, TriggerEvent e) {
  return c.slot_ && Hears(c) && (c.slot_->mayTake & BitOf(e));
}

void PhysicsWorld::Impl::Deliver(Collider& self, Collider& other, TriggerEvent e) {
  if (!MayTake(self, e)) return;  // nothing there would do anything with it
  PhysicsColliderSlot& s = *self.slot_;
  bool mayTake = SendTo(s.hearers, 0, s.ownHearers, other, e);
  if (s.ownHearers < s.hearers.size()) {
    if (Reachable(&self) && Reachable(&other)) mayTake |= SendTo(s.hearers, s.ownHearers, s.hearers.size(), other, e);
    else mayTake = true;  // not asked this time
  }
  if (!mayTake) s.mayTake &= static_cast<unsigned char>(~BitOf(e));
}

void PhysicsWorld::Impl::TestTriggerPair(btBroadphasePair& pair) {
  auto* oa = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  Part pa[kMaxParts], pb[kMaxParts];
  const int na = PartsOf(oa, pa, *this), nb = PartsOf(ob, pb, *this);
  const KeptOverlaps kept = KeptIn(pair);
  const bool reuse = kept.step != 0 && PoseStepOf(oa) <= kept.step && PoseStepOf(ob) <= kept.step;
  KeptOverlaps now{na * nb <= kKeptBits ? step + 1 : 0u, 0u};
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j) {
      Collider* a = pa[i].collider;
      Collider* b = pb[j].collider;
      if (!a || !b || a == b || (!a->isTrigger && !b->isTrigger)) continue;
      PhysicsBodySlot* ba = a->slot_ ? a->slot_->body : nullptr;
      PhysicsBodySlot* bb = b->slot_ ? b->slot_->body : nullptr;
      // Static pairs never report, nor do two colliders of one body.
      if ((!ba && !bb) || ba == bb) continue;
      if (!Hears(*a) && !Hears(*b)) {  // nor a pair nobody hears: it is not tested, so not kept
        now.step = 0;
        continue;
      }
      if (nearWatcher && ConvexOverlap(*pa[i].shape, pa[i].pose, *pb[j].shape, pb[j].pose, nearSlack) &&
          !ConvexOverlap(*pa[i].shape, pa[i].pose, *pb[j].shape, pb[j].pose, -nearSlack))
        nearWatcher(*a, *b);
      const std::uint32_t bit = now.step ? 1u << (i * nb + j) : 0u;
      bool overlap;
      if (reuse && bit) overlap = kept.bits & bit;
      else overlap = ((na == 1 && nb == 1) || BoxesMeet(pa[i], pb[j])) &&
                     ConvexOverlap(*pa[i].shape, pa[i].pose, *pb[j].shape, pb[j].pose);
      if (!overlap) continue;
      now.bits |= bit;
      if (b->GetInstanceID() < a->GetInstanceID()) std::swap(a, b);
      touching.push_back({{a->GetInstanceID(), b->GetInstanceID()}, a, b});
    }
  // Kept answers stay valid from the step they were found in: a reused one keeps its step.
  if (!(reuse && now.step && now.bits == kept.bits)) Keep(pair, now);
}

void PhysicsWorld::Impl::GatherContactTriggers() {
  touching.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    if (!IsTrigger(oa) && !IsTrigger(ob)) continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > 0.f) continue;
      Collider* a = Resolve(oa, pt.m_index0);
      Collider* b = Resolve(ob, pt.m_index1);
      if (!a || !b || a == b || (!a->isTrigger && !b->isTrigger)) continue;
      PhysicsBodySlot* ba = a->slot_ ? a->slot_->body : nullptr;
      PhysicsBodySlot* bb = b->slot_ ? b->slot_->body : nullptr;
      if ((!ba && !bb) || ba == bb) continue;
      if (b->GetInstanceID() < a->GetInstanceID()) std::swap(a, b);
      touching.push_back({{a->GetInstanceID(), b->GetInstanceID()}, a, b});
    }
  }
}

void PhysicsWorld::Impl::SendTriggers() {
  auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
  std::sort(touching.begin(), touching.end(), byKey);
  touching.erase(std::unique(touching.begin(), touching.end(), [](auto& x, auto& y) { return x.key == y.key; }),
                 touching.end());

  // Both lists are in key order: one walk splits them into enters, stays and exits.
  std::vector<TriggerContact>& now = nextPairs;
  now.clear();
  enters.clear();
  stays.clear();
  exits.clear();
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
  pairs.swap(now);

  auto send = [this](std::vector<TriggerPair>& list, TriggerEvent e) {
    for (auto& p : list) {
      Collider* a = p.a.get();
      Collider* b = p.b.get();
      if (!watcher && a && b && !MayTake(*a, e) && !MayTake(*b, e)) continue;  // most stays
      if (!Reachable(a) || !Reachable(b)) continue;
      if (watcher && (Hears(*a) || Hears(*b))) watcher(e, *a, *b);
      Deliver(*a, *b, e);
      if (Reachable(a) && Reachable(b)) Deliver(*b, *a, e);
    }
  };
  send(enters, TriggerEvent::Enter);
  send(stays, TriggerEvent::Stay);
  send(exits, TriggerEvent::Exit);
}

}  // namespace engine
