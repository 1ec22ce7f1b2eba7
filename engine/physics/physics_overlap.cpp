// Yes-or-no overlap of two convex volumes, for trigger pairs: the same volumes Bullet's contact
// algorithms see (a sphere against a box's rounded core, two boxes whole, the rest by the cores'
// distance against the margins), without penetration depths or contact points.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/physics_impl.h"

namespace engine {

namespace {

bool SpheresOverlap(const btSphereShape& a, const btTransform& ta, const btSphereShape& b, const btTransform& tb,
                    btScalar slack) {
  const btScalar r = std::max(btScalar(0), a.getRadius() + b.getRadius() + slack);
  return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
}

// As Bullet's sphere-box algorithm: the sphere against the box's core grown by its margin.
bool SphereBoxOverlap(const btSphereShape& s, const btTransform& ts, const btBoxShape& b, const btTransform& tb,
                      btScalar slack) {
  const btVector3 local = tb.invXform(ts.getOrigin());
  const btVector3& half = b.getHalfExtentsWithoutMargin();
  btVector3 closest = local;
  closest.setMax(-half);
  closest.setMin(half);
  const btScalar r = std::max(btScalar(0), s.getRadius() + b.getMargin() + slack);
  return (local - closest).length2() <= r * r;
}

// Separating axes of two oriented boxes, whole (as Bullet's box-box detector takes them).
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb, btScalar slack) {
  const btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  btVector3 axA[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
  btVector3 axB[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  auto separated = [&](const btVector3& axis) {
    btScalar len2 = axis.length2();
    if (len2 < btScalar(1e-10)) return false;  // two parallel edges: the face axes decide
    btScalar pa = 0, pb = 0;
    for (int i = 0; i < 3; ++i) {
      pa += ha[i] * std::fabs(axis.dot(axA[i]));
      pb += hb[i] * std::fabs(axis.dot(axB[i]));
    }
    return std::fabs(axis.dot(d)) > pa + pb + slack * std::sqrt(len2);
  };
  for (int i = 0; i < 3; ++i)
    if (separated(axA[i]) || separated(axB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(axA[i].cross(axB[j]))) return false;
  return true;
}

// The cores' distance (GJK alone) against the two margins: what the convex algorithm reports
// as touching, without the penetration solver.
bool CoresOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                  btScalar slack) {
  btGjkEpaSolver2::sResults r;
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;  // cores meet
  return r.distance <= a.getMargin() + b.getMargin() + slack;
}

}  // namespace

bool ConvexOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb,
                   float slack) {
  const int ka = a.getShapeType(), kb = b.getShapeType();
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
    return SpheresOverlap(static_cast<const btSphereShape&>(a), ta, static_cast<const btSphereShape&>(b), tb, slack);
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return SphereBoxOverlap(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
  if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
    return SphereBoxOverlap(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a), ta, slack);
  if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return BoxesOverlap(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
  if (!a.isConvex() || !b.isConvex()) return false;
  return CoresOverlap(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b), tb, slack);
}

}  // namespace engine
