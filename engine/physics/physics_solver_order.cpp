// The contact solver visits contacts in the order of Bullet's manifold list, which is the order
// pairs happened to meet and part (a parting pair's slot takes the list's last). Sorting the list
// by the two objects' places in the world before every solve makes a step depend on what touches,
// not on that history: contacts that never reach the solver (trigger pairs) cannot move a body.
#include <algorithm>
#include <utility>

#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
std::pair<int, int> PairOrder(const btPersistentManifold* m) {
  int a = m->getBody0()->getWorldArrayIndex(), b = m->getBody1()->getWorldArrayIndex();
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

}  // namespace engine
