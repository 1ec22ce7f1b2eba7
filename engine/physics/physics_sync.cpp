// Keeping Bullet in step with the scene: colliders and bodies are compared with what was built
// for them before every step, so field changes made by scripts take effect at the next step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
constexpr float kStaticFriction = 0.5f;
constexpr float kBodyFriction = 0.6f;

btTransform PoseOf(const Transform* t) { return ToBt(t->position(), t->rotation()); }

// Both X and Z rotation must be frozen; Y is free to be either. Freezing X alone does not count.
bool IsCharacterLike(int constraints) {
  return (constraints & (kFreezeRotationX | kFreezeRotationZ)) == (kFreezeRotationX | kFreezeRotationZ);
}

// A box's smallest half extent or another shape's radius; ApplyParams scales its continuous
// collision settings by it.
float SmallestExtent(const WorldShape& ws) {
  switch (ws.kind) {
    case ColliderShapeKind::Box: return std::min(ws.halfExtents.x, std::min(ws.halfExtents.y, ws.halfExtents.z));
    default: return ws.radius;
  }
}
}  // namespace

// One message per slot, since a broken volume is met again at later syncs.
void PhysicsWorld::Impl::Warn(PhysicsColliderSlot& s) {
  if (s.warned) return;
  s.warned = true;
  world.log().Warning("collider on \"" + s.collider->name() + "\" has a position or size that is not a number; it is left out of physics");
}

// The order matters. Holes are closed first so that the loop over colliders finds a slot behind
// each pointer. Colliders go before bodies because SyncCollider only marks a body's compound
// dirty, and SyncBody then rebuilds it in the same pass.
void PhysicsWorld::Impl::Sync() {
  dirty = false;
  CloseColliderHoles();
  for (auto& c : colliders) SyncCollider(*c);
  for (auto& b : bodies) SyncBody(*b, FromBt(dyn.getGravity()));
}

// Compares the collider with what was last built for it. A change of mode, body, shape or trigger
// flag means detaching and building afresh; a mere move of an Own object only updates its pose. A
// Child is just queued on its body, whose compound is rebuilt by SyncBody.
void PhysicsWorld::Impl::SyncCollider(PhysicsColliderSlot& s) {
  Collider* c = s.collider;
  bool active = c->isActiveAndEnabled() && !c->destroyPending();
  unsigned long key = PoseKey(c->transform());
  PhysicsBodySlot* bs = nullptr;
  if (active) {
    // The body a collider belongs to changes only when bodies come or go or an object changes
    // parent, not when things merely move: no walk up the parents every step.
    unsigned long hierarchy = world.hierarchyVersion();
    if (s.bodyGenSeen != bodyGen || s.attachKey != hierarchy || (s.attached && s.attached->rb->destroyPending())) {
      Rigidbody* rb = c->attachedRigidbody();
      // A body that is not registered or whose object is inactive counts as no body, so a solid
      // collider below it becomes static geometry.
      s.attached = rb && rb->slot_ && rb->gameObject()->activeInHierarchy() ? rb->slot_ : nullptr;
      s.bodyGenSeen = bodyGen;
      s.attachKey = hierarchy;
    }
    bs = s.attached;
  }
  // A trigger gets its own object even when it has a body, so compounds hold solid shapes only.
  SlotMode mode = !active ? SlotMode::None : (bs && !c->isTrigger ? SlotMode::Child : SlotMode::Own);
  ColliderShape sh = c->shape();
  if (mode != s.mode || bs != s.body || !(sh == s.builtShape) || c->isTrigger != s.builtTrigger) {
    Detach(s);
    if (mode == SlotMode::Own) BuildOwn(s, bs, sh);
    if (mode == SlotMode::Child) {
      s.mode = SlotMode::Child;
      s.body = bs;
      s.builtShape = sh;
      s.builtTrigger = false;
      bs->children.push_back(&s);
      bs->shapeDirty = true;
    }
    return;
  }
  // Moves of Child colliders are noticed in SyncBody, relative to their body.
  if (mode != SlotMode::Own || key == s.poseKey) return;
  WorldShape ws = c->worldShape();
  // Detaching leaves the mode at None, which differs from the wanted Own, so later syncs try to
  // build it again and it returns once its numbers are finite.
  if (!IsFinite(ws)) {
    Detach(s);
    Warn(s);
    return;
  }
  if (!SameDimensions(ws, s.ws)) {
    Detach(s);
    BuildOwn(s, bs, sh);
    return;
  }
  s.ws = ws;
  s.poseKey = key;
  // With 7 steps done, the tests of step 8 are the first to see this pose.
  s.poseStep = step + 1;
  s.object->setWorldTransform(ToBt(ws.position, ws.rotation));
  // Static objects that sleep get no box refresh during the step, so the broadphase has to be told
  // of the move here.
  dyn.updateSingleAabb(s.object.get());
}

// The slot must be detached first, or the old object would be freed while Bullet still lists it.
// With a broken volume nothing is built and the mode stays None.
void PhysicsWorld::Impl::BuildOwn(PhysicsColliderSlot& s, PhysicsBodySlot* body, const ColliderShape& sh) {
  Collider* c = s.collider;
  s.ws = c->worldShape();
  if (!IsFinite(s.ws)) {
    Warn(s);
    return;
  }
  s.shape = MakeShape(s.ws);
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  s.object->setWorldTransform(ToBt(s.ws.position, s.ws.rotation));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.object->setCollisionFlags(flags);
  // Pointer and tag go together: the tag tells which slot type the pointer is cast back to.
  s.object->setUserPointer(&s);
  s.object->setUserIndex(kTagCollider);
  s.object->setFriction(kStaticFriction);
  int group = c->isTrigger ? (body ? kGroupBodyTrigger : kGroupStaticTrigger) : kGroupStaticSolid;
  // Only what follows a body needs to stay awake; sleeping static objects skip the per-step box refresh.
  s.object->forceActivationState(group == kGroupBodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  dyn.addCollisionObject(s.object.get(), group, PhysicsMaskFor(group));
  s.mode = SlotMode::Own;
  s.body = body;
  s.builtShape = sh;
  s.builtTrigger = c->isTrigger;
  s.poseKey = PoseKey(c->transform());
  s.poseStep = step + 1;
}

// Safe to call on a slot with nothing built. Bullet keeps raw pointers, so an own object leaves
// the world before it is freed, and a child's shape is handed to the body until its compound is
// replaced.
void PhysicsWorld::Impl::Detach(PhysicsColliderSlot& s) {
  if (s.mode == SlotMode::Own && s.object) {
    dyn.removeCollisionObject(s.object.get());
    s.object.reset();
    s.shape.reset();
  }
  if (s.mode == SlotMode::Child && s.body) {
    // The entry is nulled, not erased, so the other children keep matching their compound indices
    // until the rebuild.
    for (auto& ch : s.body->children)
      if (ch == &s) ch = nullptr;
    if (s.shape) s.body->retired.push_back(std::move(s.shape));
    s.body->shapeDirty = true;
  }
  s.mode = SlotMode::None;
  s.body = nullptr;
  s.childIndex = -1;
  s.builtShape = {};
  s.builtShape.radius = -1.f;  // never equal to a real shape
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(PhysicsBodySlot& b) {
  if (b.inWorld) dyn.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Runs in the order shape, parameters, world: RebuildCompound and ApplyParams both take the body
// out of the world, and the block for bodies not in the world puts it back with its current pose
// and group.
void PhysicsWorld::Impl::SyncBody(PhysicsBodySlot& b, Vector3 gravity) {
  Rigidbody& rb = *b.rb;
  if (!rb.gameObject()->activeInHierarchy() || rb.destroyPending()) {
    RemoveBodyFromWorld(b);
    return;
  }
  Transform* t = rb.transform();
  if (!IsFinite(t->position())) {
    RemoveBodyFromWorld(b);
    if (!b.warned) world.log().Warning("rigid body on \"" + rb.name() + "\" is at a position that is not a number; it is left out of physics");
    b.warned = true;
    return;
  }
  if (!IsFinite(rb.velocity)) rb.velocity = {};
  if (!IsFinite(rb.angularVelocity)) rb.angularVelocity = {};
  if (!IsFinite(rb.pendingAcceleration_)) rb.pendingAcceleration_ = {};
  for (PhysicsColliderSlot* ch : b.children) {
    if (!ch || b.shapeDirty) continue;
    // The key stops below the body, so moving the whole body does not force a rebuild. Dimensions
    // are compared as well because scaling the body's own object does not show in that key.
    if (PoseKey(ch->collider->transform(), t) != ch->poseKey || !SameDimensions(ch->collider->worldShape(), ch->ws))
      b.shapeDirty = true;
  }
  if (b.shapeDirty || !b.body) RebuildCompound(b);
  if (!std::isfinite(rb.mass)) rb.mass = 1.f;
  // Clamped just as in ApplyParams, which stores the clamped value: a mass of 0 compares as 0.0001
  // on both sides and is not applied again at each sync.
  float mass = std::max(rb.mass, 1e-4f);
  if (b.paramsDirty || mass != b.builtMass || rb.isKinematic != b.builtKinematic || rb.constraints != b.builtConstraints ||
      rb.useGravity != b.builtGravity)
    ApplyParams(b);
  if (!b.inWorld) {
    int group = rb.isKinematic ? kGroupKinematic : kGroupDynamic;
    btTransform pose = PoseOf(t);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    dyn.addRigidBody(b.body.get(), group, PhysicsMaskFor(group));
    // Adding a body can give it the world's gravity, so its own setting comes afterwards.
    b.body->setGravity(rb.useGravity && !rb.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
    b.poseKey = PoseKey(t);
    b.poseStep = step + 1;
  } else if (unsigned long key = PoseKey(t); key != b.poseKey) {
    // A script moved the object: the body follows. Kinematic bodies keep their previous
    // interpolation pose so the step derives their velocity from the move.
    btTransform pose = PoseOf(t);
    b.body->setWorldTransform(pose);
    if (!rb.isKinematic) b.body->setInterpolationWorldTransform(pose);
    b.poseKey = key;
    b.poseStep = step + 1;
  }
  // Repeated at each sync so that a change of the world's gravity reaches bodies already in it.
  if (rb.useGravity && !rb.isKinematic) b.body->setGravity(ToBt(gravity));
}

void PhysicsWorld::Impl::RebuildCompound(PhysicsBodySlot& b) {
  RemoveBodyFromWorld(b);
  std::erase(b.children, nullptr);
  std::sort(b.children.begin(), b.children.end(), [](auto* x, auto* y) { return x->order < y->order; });
  Transform* t = b.rb->transform();
  // Child poses are relative to the body: unrotated, a body at x = 10 and a collider at x = 12
  // give a local x of 2.
  btTransform inv = PoseOf(t).inverse();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    PhysicsColliderSlot& ch = *b.children[i];
    // The old compound still points at this shape, so it is kept until that compound is gone.
    if (ch.shape) b.retired.push_back(std::move(ch.shape));
    ch.ws = ch.collider->worldShape();
    if (!IsFinite(ch.ws)) {
      Warn(ch);
      // A tiny volume at the body's position keeps the child list and the compound indices
      // aligned.
      ch.ws = WorldShape{};
      ch.ws.position = FromBt(PoseOf(t).getOrigin());
      ch.ws.halfExtents = {1e-3f, 1e-3f, 1e-3f};
    }
    ch.shape = MakeShape(ch.ws);
    ch.childLocal = inv * ToBt(ch.ws.position, ch.ws.rotation);
    ch.childIndex = static_cast<int>(i);
    ch.poseKey = PoseKey(ch.collider->transform(), t);
    compound->addChildShape(ch.childLocal, ch.shape.get());
  }
  if (!b.body) {
    // The mass of 1 is provisional; paramsDirty, set below, makes ApplyParams replace it.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kTagBody);
  } else {
    b.body->setCollisionShape(compound.get());
  }
  // The body already uses the new compound, so the old one can go, and only then the shapes it
  // referred to.
  b.compound = std::move(compound);
  b.retired.clear();
  b.shapeDirty = false;
  // Inertia and continuous collision sizes depend on the children.
  b.paramsDirty = true;
}

// Needs the body and compound to exist. The body leaves the world because its collision group,
// which depends on isKinematic, is given when it is added.
void PhysicsWorld::Impl::ApplyParams(PhysicsBodySlot& b) {
  Rigidbody& rb = *b.rb;
  RemoveBodyFromWorld(b);
  float mass = std::max(rb.mass, 1e-4f);
  btRigidBody& body = *b.body;
  if (rb.isKinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // Without colliders the inertia is that of a solid sphere of radius 1: a mass of 2 gives 0.8
    // on each axis.
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.4f * mass);
    body.setMassProps(mass, inertia);
  }
  int c = rb.constraints;
  b.linearFactor = btVector3(c & kFreezePositionX ? 0.f : 1.f, c & kFreezePositionY ? 0.f : 1.f, c & kFreezePositionZ ? 0.f : 1.f);
  body.setLinearFactor(b.linearFactor);
  body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0.f : 1.f, c & kFreezeRotationY ? 0.f : 1.f,
                                  c & kFreezeRotationZ ? 0.f : 1.f));
  int flags = body.getFlags();
  body.setFlags(rb.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
  body.setDamping(std::clamp(rb.drag, 0.f, 1.f), std::clamp(rb.angularDrag, 0.f, 1.f));
  // A character's velocity is set by its script every step; friction would only eat into it.
  body.setFriction(IsCharacterLike(c) ? 0.f : kBodyFriction);
  body.setRestitution(0.f);
  float smallest = 1e9f;
  for (auto* ch : b.children)
    if (ch) smallest = std::min(smallest, SmallestExtent(ch->ws));
  // Half extents of 0.5, 0.2 and 1 give a threshold of 0.1 and a swept radius of 0.08. Without
  // children the start value remains and nothing is set.
  if (smallest < 1e8f) {
    body.setCcdMotionThreshold(smallest * 0.5f);
    body.setCcdSweptSphereRadius(smallest * 0.4f);
  }
  body.forceActivationState(DISABLE_DEACTIVATION);
  body.updateInertiaTensor();
  b.builtMass = mass;
  b.builtKinematic = rb.isKinematic;
  b.builtConstraints = c;
  b.builtGravity = rb.useGravity;
  b.paramsDirty = false;
}

// Copies the step's results to the scene. Kinematic bodies are skipped because the scene drives
// them.
void PhysicsWorld::Impl::ReadBack(float) {
  for (auto& b : bodies) {
    if (!b->inWorld || b->rb->isKinematic) continue;
    Rigidbody& rb = *b->rb;
    const btTransform& tr = b->body->getWorldTransform();
    if (std::memcmp(&tr, &b->readPose, sizeof tr) != 0) {
      b->readPose = tr;
      // With step still at 7 while step 8 finishes, this gives 9.
      b->poseStep = step + 2;  // the next step's tests are the first to see where it went
    }
    Transform* t = rb.transform();
    t->set_position(FromBt(tr.getOrigin()));
    // With rotation frozen on all axes, the object keeps the rotation the scene gave it.
    if (!b->body->getAngularFactor().isZero()) t->set_rotation(FromBt(tr.getRotation()));
    rb.velocity = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity = FromBt(b->body->getAngularVelocity());
    // Taken after the writes above, or the next SyncBody would mistake them for a script's move.
    b->poseKey = PoseKey(t);
  }
}

}  // namespace engine
