// The contact solver visits contacts in the order of Bullet's manifold list, which is the order
// pairs happened to meet and part (a parting pair's slot takes the list's last). Sorting the list
// by the two objects' registration order before every solve makes a step depend on what touches,
// not on that history: contacts that never reach the solver (trigger pairs) cannot move a body,
// nor can objects that touch nothing.
#include <algorithm>
#include <utility>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
// Where an object was registered with the physics world: unlike its place in Bullet's array
// (where a removed object's slot takes the last one), other objects coming and going leave it.
std::size_t OrderOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagCollider) return static_cast<const PhysicsColliderSlot*>(o->getUserPointer())->order;
  if (o->getUserIndex() == kTagBody) return static_cast<const PhysicsBodySlot*>(o->getUserPointer())->order;
  return static_cast<std::size_t>(o->getWorldArrayIndex());
}
std::pair<std::size_t, std::size_t> PairOrder(const btPersistentManifold* m) {
  std::size_t a = OrderOf(m->getBody0()), b = OrderOf(m->getBody1());
  return a < b ? std::pair{a, b} : std::pair{b, a};
}
}  // namespace

void StableOrderDynamicsWorld::calculateSimulationIslands() {
  btDispatcher* d = getDispatcher();
  const int n = d->getNumManifolds();
  btPersistentManifold** list = d->getInternalManifoldPointer();
  std::stable_sort(list, list + n, [](const btPersistentManifold* x, const btPersistentManifold* y) {
    return PairOrder(x) < PairOrder(y);
  });
  for (int i = 0; i < n; ++i) list[i]->m_index1a = i;  // where the dispatcher finds it to release it
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

// One solve over every contact in that order. Bullet's own solve goes island by island, sorting
// the contacts by island number (with an unstable sort), and the numbers come from places in its
// object array: any object anywhere, even one touching nothing, could reorder a pile's contacts.
void StableOrderDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  btDispatcher* d = getDispatcher();
  m_islandManager->buildIslands(d, this);  // Bullet's sleeping and waking bookkeeping
  pushing_.resize(0);
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    if (d->needsResponse(m->getBody0(), m->getBody1())) pushing_.push_back(m);
  }
  btCollisionObject** objects = m_collisionObjects.size() ? &m_collisionObjects[0] : nullptr;
  btPersistentManifold** contacts = pushing_.size() ? &pushing_[0] : nullptr;
  btTypedConstraint** joints = m_constraints.size() ? &m_constraints[0] : nullptr;
  m_constraintSolver->prepareSolve(m_collisionObjects.size(), pushing_.size());
  m_constraintSolver->solveGroup(objects, m_collisionObjects.size(), contacts, pushing_.size(), joints, m_constraints.size(), info,
                                 m_debugDrawer, d);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace engine
