// The transform hierarchy: parents, children, world and local pose, turning and looking.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Space;
using engine::Transform;
using engine::Vector3;

// Checks the pose arithmetic and parent links of transforms created in a harness's world. Vectors
// are compared per component within a tolerance and rotations through their dot product, because
// the poses pass through float quaternion maths. Rig supplies a moved, turned and scaled parent,
// so a mix-up of world and local values shows up in the numbers. The Transform pointers are used
// only while the harness that made their world is in scope.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}
// For unit quaternions the dot product is the cosine of half the angle between them, so 1 means
// equal. The sign is dropped because q and -q describe the same rotation.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, 1e-5f); }

// The child starts at the root, so each test chooses how to attach it to the parent.
struct Rig {
  lanterns::test::Harness h;
  Transform* parent;
  Transform* child;
  Rig() {
    parent = h.world().CreateObject("parent")->transform();
    parent->set_position({10, 0, 0});
    parent->set_rotation(Quaternion::Euler(0, 90, 0));
    parent->set_localScale({2, 2, 2});
    child = h.world().CreateObject("child")->transform();
    child->set_position({1, 2, 3});
    child->set_rotation(Quaternion::Euler(10, 20, 30));
  }
};

TEST(Transform, SetParentKeepsTheWorldPoseByDefault) {
  Rig r;
  r.child->SetParent(r.parent);
  ExpectNear(r.child->position(), {1, 2, 3});
  ExpectSameRotation(r.child->rotation(), Quaternion::Euler(10, 20, 30));
  ExpectNear(r.child->lossyScale(), {1, 1, 1});
  // Worked through: the world offset from the parent is (-9, 2, 3); undoing the 90 degree turn
  // gives (-3, 2, -9), and undoing the scale of 2 gives (-1.5, 1, -4.5).
  ExpectNear(r.child->localPosition(), r.parent->InverseTransformPoint({1, 2, 3}));
  ExpectNear(r.child->localScale(), {0.5f, 0.5f, 0.5f});
  // Moving the parent carries the child.
  r.parent->Translate({0, 5, 0}, Space::World);
  ExpectNear(r.child->position(), {1, 7, 3});
  // Back to the root, still where it was.
  r.child->SetParent(nullptr);
  ExpectNear(r.child->position(), {1, 7, 3});
  ExpectNear(r.child->localScale(), {1, 1, 1});
}

TEST(Transform, SetParentWithoutKeepingTheWorldPoseKeepsTheLocalOne) {
  Rig r;
  // Passing false keeps the local numbers, so the child jumps in the world: (2, 4, 6) turns into
  // (6, 4, -2) and lands at (16, 4, -2).
  r.child->SetParent(r.parent, false);
  ExpectNear(r.child->localPosition(), {1, 2, 3});
  // 90 degrees about y turns local x into world -z; scale 2 doubles the offset.
  ExpectNear(r.child->position(), Vector3(10, 0, 0) + Quaternion::Euler(0, 90, 0) * Vector3(2, 4, 6));
  ExpectSameRotation(r.child->rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(10, 20, 30));
}

TEST(Transform, ChildrenByIndexByPathAndSiblingOrder) {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  Transform* root = w.CreateObject("Canvas")->transform();
  Transform* a = w.CreateObject("A", root)->transform();
  Transform* b = w.CreateObject("B", root)->transform();
  Transform* leaf = w.CreateObject("Leaf", b)->transform();
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(0), a);
  EXPECT_EQ(root->GetChild(1), b);
  // An index outside the children gives null on either side instead of failing.
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_EQ(root->GetChild(-1), nullptr);
  EXPECT_EQ(root->Find("B/Leaf"), leaf);
  EXPECT_EQ(root->Find("Leaf"), nullptr);  // direct children only, or a path
  EXPECT_EQ(root->Find("B/Nope"), nullptr);
  // The world's paths start with the name of a root object; a leading slash makes no difference.
  EXPECT_EQ(w.Find("Canvas/B/Leaf"), leaf->gameObject());
  EXPECT_EQ(w.Find("/Canvas/B/Leaf"), leaf->gameObject());
  EXPECT_EQ(leaf->root(), root);
  EXPECT_TRUE(leaf->IsChildOf(*root));
  EXPECT_FALSE(a->IsChildOf(*b));

  // Transform::Find sees inactive children; the world's lookup does not.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(root->Find("B/Leaf"), leaf);
  // Only B was switched off; Leaf drops out of this lookup because its parent is inactive.
  EXPECT_EQ(w.Find("Canvas/B/Leaf"), nullptr);

  // Moving B to the front pushes A to index 1, and this works while B is inactive.
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetParent(nullptr);
  EXPECT_EQ(root->childCount(), 1);
}

// Either call would close a loop in the tree. Each is refused with an error in the world's log and
// leaves the existing links alone, hence the count of two.
TEST(Transform, AnObjectCannotBecomeItsOwnDescendant) {
  lanterns::test::Harness h;
  Transform* a = h.world().CreateObject("a")->transform();
  Transform* b = h.world().CreateObject("b", a)->transform();
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(h.world().log().Count(engine::LogLevel::Error), 2u);
}

// The object's own active flag is never touched, so leaving the inactive parent is enough to make
// it active again.
TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
  lanterns::test::Harness h;
  GameObject* off = h.world().CreateObject("off");
  off->SetActive(false);
  GameObject* go = h.world().CreateObject("go");
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  lanterns::test::Harness h;
  Transform* eye = h.world().CreateObject("eye")->transform();
  eye->set_position({1, 1, 1});
  eye->LookAt(Vector3(4, 5, 1));
  // The offset to the target is (3, 4, 0) with length 5, so forward is (0.6, 0.8, 0).
  ExpectNear(eye->forward(), Vector3(3, 4, 0).normalized());
  EXPECT_NEAR(eye->right().y, 0.f, 1e-5f);  // stays level
  Quaternion before = eye->rotation();
  eye->LookAt(eye->position());  // no direction: unchanged
  ExpectSameRotation(eye->rotation(), before);
}

TEST(Transform, RotateInSelfOrWorldSpace) {
  lanterns::test::Harness h;
  Transform* t = h.world().CreateObject("t")->transform();
  // Facing +x; pitching 90 degrees about its own right axis looks down, about the world's x axis does nothing to forward.
  t->set_rotation(Quaternion::Euler(0, 90, 0));
  t->Rotate(Vector3(90, 0, 0), Space::Self);
  ExpectNear(t->forward(), Vector3::down());
  // Rotate adds to the current rotation, so each case starts again from a set one.
  t->set_rotation(Quaternion::Euler(0, 90, 0));
  t->Rotate(Vector3(90, 0, 0), Space::World);
  ExpectNear(t->forward(), Vector3::right());
  // Forward lies on the turning axis and cannot show the turn; up does.
  ExpectNear(t->up(), Vector3::forward());

  t->set_rotation(Quaternion::Euler(0, 90, 0));
  t->Rotate(Vector3::right(), 90.f, Space::Self);
  ExpectNear(t->forward(), Vector3::down());
  t->set_rotation(Quaternion::identity());
  for (int i = 0; i < 20; ++i) t->Rotate(Vector3(0, 0, 18));
  Vector3 e = t->eulerAngles();
  // Twenty turns of 18 degrees make 360, which may read back as just above 0 or just below 360.
  // Taking the shorter way round counts 359.999 as 0.001.
  EXPECT_LT(std::min(e.z, 360.f - e.z), 0.01f) << e;
}

// A turn of 90 degrees about up carries +x to -z, and the object's own facing turns by the same
// amount.
TEST(Transform, RotateAroundAPointMovesAndTurns) {
  lanterns::test::Harness h;
  Transform* t = h.world().CreateObject("t")->transform();
  t->set_position({2, 0, 0});
  t->RotateAround(Vector3::zero(), Vector3::up(), 90.f);
  ExpectNear(t->position(), {0, 0, -2});
  ExpectNear(t->forward(), Vector3::right());
}

TEST(Transform, TranslateInSelfSpaceFollowsTheRotation) {
  lanterns::test::Harness h;
  Transform* t = h.world().CreateObject("t")->transform();
  t->set_eulerAngles({0, 90, 0});
  // Without a space argument the move follows the object's own axes: it faces +x, so 2 along local
  // z becomes 2 along world x.
  t->Translate({0, 0, 2});
  ExpectNear(t->position(), {2, 0, 0});
  t->Translate({0, 0, 2}, Space::World);
  ExpectNear(t->position(), {2, 0, 2});
  ExpectNear(t->eulerAngles(), {0, 90, 0}, 1e-3f);
}

}  // namespace
