// Yes-or-no overlap of two convex volumes, for trigger pairs: the same volumes Bullet's contact
// algorithms see (a sphere against a box's rounded core, two boxes whole, a capsule by its
// segment's distance against the radius and the other's margin), without penetration depths or
// contact points. Other convex shapes fall back to the cores' GJK distance.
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

// A capsule's core: the segment between its two cap centres, in world space.
struct Segment {
  btVector3 a, b;
};

Segment CoreOf(const btCapsuleShape& c, const btTransform& t) {
  btVector3 half(0, 0, 0);
  half[c.getUpAxis()] = c.getHalfHeight();
  return {t * half, t * -half};
}

btScalar PointSegmentDistance2(const btVector3& p, const Segment& s) {
  const btVector3 d = s.b - s.a;
  const btScalar len2 = d.length2();
  btScalar t = len2 > 0 ? (p - s.a).dot(d) / len2 : 0;
  t = btClamped(t, btScalar(0), btScalar(1));
  return (s.a + d * t - p).length2();
}

// Closest distance between two segments (the usual clamped solve of the two parameters).
btScalar SegmentsDistance2(const Segment& s1, const Segment& s2) {
  const btVector3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
  if (a <= SIMD_EPSILON) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return (s1.a + d1 * s - (s2.a + d2 * t)).length2();
}

// Closest squared distance from a segment to an axis-aligned box about the origin: the distance
// along the segment is a convex piecewise quadratic, with pieces where the segment crosses a
// face's plane; each piece's least value is solved exactly.
btScalar SegmentBoxDistance2(const btVector3& a, const btVector3& b, const btVector3& half) {
  const btVector3 d = b - a;
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar bound : {-half[i], half[i]}) {
      const btScalar t = (bound - a[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  // At most eight cuts: an insertion sort (std::sort's unrolled one trips GCC's bounds warning).
  for (int k = 1; k < n; ++k)
    for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  btScalar best = BT_LARGE_FLOAT;
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1], mid = (t0 + t1) * 0.5f;
    // On this piece each axis is below the box, inside its slab or above it.
    btScalar num = 0, den = 0, off[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const btScalar p = a[i] + d[i] * mid;
      if (p < -half[i]) off[i] = -half[i];
      else if (p > half[i]) off[i] = half[i];
      else continue;
      num += d[i] * (a[i] - off[i]);
      den += d[i] * d[i];
    }
    btScalar t = den > 0 ? btClamped(-num / den, t0, t1) : mid;
    btScalar dist = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar p = a[i] + d[i] * t;
      const btScalar q = btClamped(p, -half[i], half[i]);
      dist += (p - q) * (p - q);
    }
    best = std::min(best, dist);
  }
  return best;
}

bool CapsuleSphereOverlap(const btCapsuleShape& c, const btTransform& tc, const btSphereShape& s, const btTransform& ts,
                          btScalar slack) {
  const btScalar r = std::max(btScalar(0), c.getRadius() + s.getRadius() + slack);
  return PointSegmentDistance2(ts.getOrigin(), CoreOf(c, tc)) <= r * r;
}

bool CapsulesOverlap(const btCapsuleShape& a, const btTransform& ta, const btCapsuleShape& b, const btTransform& tb,
                     btScalar slack) {
  const btScalar r = std::max(btScalar(0), a.getRadius() + b.getRadius() + slack);
  return SegmentsDistance2(CoreOf(a, ta), CoreOf(b, tb)) <= r * r;
}

// As the convex algorithm sees it: the capsule's segment against the box's core, within the
// capsule's radius and the box's margin.
bool CapsuleBoxOverlap(const btCapsuleShape& c, const btTransform& tc, const btBoxShape& b, const btTransform& tb,
                       btScalar slack) {
  const Segment s = CoreOf(c, tc);
  const btScalar r = std::max(btScalar(0), c.getRadius() + b.getMargin() + slack);
  return SegmentBoxDistance2(tb.invXform(s.a), tb.invXform(s.b), b.getHalfExtentsWithoutMargin()) <= r * r;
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
  // Box (0) before sphere (8) before capsule (10): each pair of kinds has one case.
  if (a.getShapeType() > b.getShapeType()) return ConvexOverlap(b, tb, a, ta, slack);
  auto& sphereB = static_cast<const btSphereShape&>(b);
  auto& capsuleB = static_cast<const btCapsuleShape&>(b);
  switch (a.getShapeType() * 16 + b.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE * 16 + BOX_SHAPE_PROXYTYPE:
      return BoxesOverlap(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
    case BOX_SHAPE_PROXYTYPE * 16 + SPHERE_SHAPE_PROXYTYPE:
      return SphereBoxOverlap(sphereB, tb, static_cast<const btBoxShape&>(a), ta, slack);
    case BOX_SHAPE_PROXYTYPE * 16 + CAPSULE_SHAPE_PROXYTYPE:
      return CapsuleBoxOverlap(capsuleB, tb, static_cast<const btBoxShape&>(a), ta, slack);
    case SPHERE_SHAPE_PROXYTYPE * 16 + SPHERE_SHAPE_PROXYTYPE:
      return SpheresOverlap(static_cast<const btSphereShape&>(a), ta, sphereB, tb, slack);
    case SPHERE_SHAPE_PROXYTYPE * 16 + CAPSULE_SHAPE_PROXYTYPE:
      return CapsuleSphereOverlap(capsuleB, tb, static_cast<const btSphereShape&>(a), ta, slack);
    case CAPSULE_SHAPE_PROXYTYPE * 16 + CAPSULE_SHAPE_PROXYTYPE:
      return CapsulesOverlap(static_cast<const btCapsuleShape&>(a), ta, capsuleB, tb, slack);
    default:
      break;
  }
  if (!a.isConvex() || !b.isConvex()) return false;
  return CoresOverlap(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b), tb, slack);
}

}  // namespace engine
