// The trigger overlap tests against Bullet's own GJK distance of the same volumes (cores and
// margins), over many random poses of each pair of shapes a collider can have.
#include <gtest/gtest.h>

#include <random>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/physics_impl.h"

namespace engine {
namespace {

// Signed distance between two convex volumes by GJK, from outside only; -1 when the cores meet.
float GjkGap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r)) return -1.f;
  return r.distance - a.getMargin() - b.getMargin();
}

struct ShapeCase {
  const char* name;
  std::unique_ptr<btConvexShape> (*make)();
};

std::unique_ptr<btConvexShape> Sphere() { return std::make_unique<btSphereShape>(0.5f); }
std::unique_ptr<btConvexShape> Box() {
  auto b = std::make_unique<btBoxShape>(btVector3(0.6f, 0.3f, 1.2f));
  b->setMargin(0.04f);
  return b;
}
std::unique_ptr<btConvexShape> Capsule() { return std::make_unique<btCapsuleShape>(0.35f, 1.1f); }
std::unique_ptr<btConvexShape> CapsuleX() { return std::make_unique<btCapsuleShapeX>(0.2f, 0.8f); }

const ShapeCase kShapes[] = {{"sphere", Sphere}, {"box", Box}, {"capsule", Capsule}, {"capsuleX", CapsuleX}};

btTransform RandomPose(std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-1.6f, 1.6f), angle(-3.14f, 3.14f);
  btQuaternion q(btVector3(pos(rng), pos(rng), pos(rng)).normalized(), angle(rng));
  return btTransform(q, btVector3(pos(rng), pos(rng), pos(rng)));
}

TEST(ConvexOverlap, AgreesWithBulletsDistanceAwayFromTouching) {
  std::mt19937 rng(7);
  for (const ShapeCase& x : kShapes)
    for (const ShapeCase& y : kShapes) {
      SCOPED_TRACE(std::string(x.name) + " / " + y.name);
      auto a = x.make(), b = y.make();
      int overlapping = 0, apart = 0, wrong = 0;
      for (int i = 0; i < 2000; ++i) {
        btTransform ta = RandomPose(rng), tb = RandomPose(rng);
        float gap = GjkGap(*a, ta, *b, tb);
        bool got = ConvexOverlap(*a, ta, *b, tb);
        bool boxes = a->getShapeType() == BOX_SHAPE_PROXYTYPE && b->getShapeType() == BOX_SHAPE_PROXYTYPE;
        // Two boxes are taken whole (sharp corners), the others' cores are rounded by the margin.
        float band = boxes ? 0.08f : 1e-3f;
        if (gap > band) {
          ++apart;
          wrong += got;
        } else if (gap < -1e-3f || gap == -1.f) {
          ++overlapping;
          wrong += !got;
        }
        // A slack moves the border by that much.
        if (!boxes && gap > 0.06f && gap < 0.09f) {
          EXPECT_TRUE(ConvexOverlap(*a, ta, *b, tb, 0.1f));
        }
        if (!boxes && gap > 1e-3f && gap < 0.04f) {
          EXPECT_FALSE(ConvexOverlap(*a, ta, *b, tb, -0.05f));
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(overlapping, 20);
      EXPECT_GT(apart, 20);
    }
}

TEST(ConvexOverlap, TouchingCountsAndTheSlackWidensOrNarrowsIt) {
  btSphereShape s(0.5f);
  btBoxShape box(btVector3(1, 1, 1));
  box.setMargin(0.04f);
  struct Case {
    float x;
    float slack;
    bool overlap;
  } cases[] = {
      {1.5f, 0, true},       // the sphere's surface on the box's face
      {1.52f, 0, false},     // 2 cm off
      {1.52f, 0.03f, true},  // within the slack
      {1.45f, -0.1f, false}, // 5 cm in, but the shrunk volumes part
  };
  for (const Case& c : cases) {
    btTransform ts(btQuaternion::getIdentity(), btVector3(c.x, 0, 0));
    EXPECT_EQ(ConvexOverlap(s, ts, box, btTransform::getIdentity(), c.slack), c.overlap) << c.x << " slack " << c.slack;
    EXPECT_EQ(ConvexOverlap(box, btTransform::getIdentity(), s, ts, c.slack), c.overlap) << "swapped";
  }
}

}  // namespace
}  // namespace engine
