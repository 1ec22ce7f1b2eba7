// Ray and line casts: layer masks, length, the origin-inside rule, triggers, disabled colliders.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::AddCharacter;
using lanterns::test::Harness;

namespace {
// Three 1 m boxes along +z at 3, 6 and 9 m; the ray starts at the origin.
struct Row {
  Harness h;
  // Kept so that a test can change one box, its layer, size or enabled state, before casting
  // again. The faces towards the origin are at z = 2.5, 5.5 and 8.5.
  BoxCollider* near;
  BoxCollider* mid;
  BoxCollider* far;
  Row() {
    World& w = h.world();
    near = AddBox(w, "Near", {0, 0, 3}, {1, 1, 1});
    mid = AddBox(w, "Mid", {0, 0, 6}, {1, 1, 1});
    far = AddBox(w, "Far", {0, 0, 9}, {1, 1, 1});
  }
  // Boils a cast down to the name of the object hit, or "none" for an empty result, so that the
  // rules table can compare plain strings.
  std::string First(float maxDistance = Physics::kInfinity, int mask = kDefaultRaycastLayers) {
    auto hit = Physics::Raycast(h.world(), {0, 0, 0}, {0, 0, 1}, maxDistance, mask);
    return hit ? hit->gameObject->name() : "none";
  }
};
}  // namespace

TEST(Raycast, ReportsTheNearestHitWithPointNormalAndDistance) {
  Row r;
  // The direction has length 2, yet the distance must come out in metres: 2.5 to the near face at
  // 3 - 0.5, not 1.25 multiples of the vector.
  auto hit = Physics::Raycast(r.h.world(), {0, 0, 0}, {0, 0, 2});  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, r.near);
  EXPECT_EQ(hit->transform, r.near->transform());
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 2.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
  // The boxes have no Rigidbody, so a hit on one must leave this field null.
  EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST(Raycast, RulesTable) {
  struct Case {
    const char* name;
    std::function<void(Row&)> setup;
    float maxDistance;
    int mask;
    const char* want;
  };
  // The length cases sit on both sides of the near face at 2.5: a ray of 2.4 falls short, one of
  // 2.51 reaches it. A mask selects layer n by bit n, so 1 << 9 passes over Near and Mid and finds
  // only the box moved to layer 9.
  std::vector<Case> cases{
      {"plain", [](Row&) {}, Physics::kInfinity, kDefaultRaycastLayers, "Near"},
      {"too short", [](Row&) {}, 2.4f, kDefaultRaycastLayers, "none"},
      {"just long enough", [](Row&) {}, 2.51f, kDefaultRaycastLayers, "Near"},
      {"ignore raycast layer skipped by default",
       [](Row& r) { r.near->gameObject()->set_layer(2); }, Physics::kInfinity, kDefaultRaycastLayers, "Mid"},
      {"ignore raycast layer hit when asked",
       [](Row& r) { r.near->gameObject()->set_layer(2); }, Physics::kInfinity, 1 << 2, "Near"},
      {"mask picks a layer", [](Row& r) { r.far->gameObject()->set_layer(9); }, Physics::kInfinity, 1 << 9, "Far"},
      {"triggers are hit", [](Row& r) { r.near->isTrigger = true; }, Physics::kInfinity, kDefaultRaycastLayers, "Near"},
      {"disabled collider skipped", [](Row& r) { r.near->set_enabled(false); }, Physics::kInfinity,
       kDefaultRaycastLayers, "Mid"},
      {"inactive object skipped", [](Row& r) { r.near->gameObject()->SetActive(false); }, Physics::kInfinity,
       kDefaultRaycastLayers, "Mid"},
      {"collider containing the origin skipped",
       [](Row& r) {
         // Moved to the origin and grown to 3 m, the box spans -1.5 to 1.5 and holds the start of
         // the ray. The case above shows that being a trigger does not hide a box, so the skip
         // comes from the origin rule.
         r.near->transform()->set_position({0, 0, 0});
         r.near->size = {3, 3, 3};
         r.near->isTrigger = true;
       },
       Physics::kInfinity, kDefaultRaycastLayers, "Mid"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh row for each case, since the setups change layers, sizes and active states that
    // would carry over. The first step lets physics take in the unchanged boxes, so that setup
    // alters known colliders and not brand-new ones.
    Row r;
    r.h.Step(0.02f);
    c.setup(r);
    r.h.Step(0.02f);  // field changes take effect at the next physics step
    EXPECT_EQ(r.First(c.maxDistance, c.mask), c.want);
  }
}

TEST(Raycast, DisablingIsSeenAtOnceWithoutAStep) {
  Row r;
  EXPECT_EQ(r.First(), "Near") << "colliders made this frame are found";
  r.near->set_enabled(false);
  EXPECT_EQ(r.First(), "Mid");
  // The step runs physics with the box disabled, so enabling it afterwards has to bring it back
  // into queries without the help of another step.
  r.h.Step(0.02f);
  r.near->set_enabled(true);
  EXPECT_EQ(r.First(), "Near") << "re-enabled this frame, found at once";
}

TEST(Raycast, HitsABodysCapsuleAndReportsItsBody) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, 5});
  h.Seconds(0.2f, 0.02f);
  // At height 1 the ray meets the straight part of the capsule, which runs from 0.4 to 1.4 above
  // the feet, so the surface is exactly one radius in front of the axis: 5 - 0.4 = 4.6.
  auto hit = Physics::Raycast(w, {0, 1, 0}, {0, 0, 1}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, rb);
  EXPECT_EQ(hit->gameObject, rb->gameObject());
  EXPECT_NEAR(hit->distance, 5.f - 0.4f, 0.01f);
  // From inside the capsule the ray passes out of it and meets nothing else.
  EXPECT_FALSE(Physics::Raycast(w, rb->transform()->position() + Vector3{0, 1, 0}, {0, 0, 1}, 10.f));
}

TEST(Raycast, RaycastAllListsEveryColliderNearestFirst) {
  Row r;
  auto hits = Physics::RaycastAll(r.h.world(), {0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, r.near);
  EXPECT_EQ(hits[1].collider, r.mid);
  EXPECT_EQ(hits[2].collider, r.far);
}

TEST(Linecast, ReportsTheFirstHitBetweenTwoPoints) {
  Row r;
  // Cast backwards from z = 10, the line meets Far first, at its rear face 9 + 0.5 = 9.5. The
  // order of hits follows the line and not the z axis.
  auto hit = Physics::Linecast(r.h.world(), {0, 0, 10}, {0, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, r.far);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
  // This segment lies wholly in the gap between Near, which ends at 3.5, and Mid, which starts at
  // 5.5; a line that ran on past its end point would hit Mid.
  EXPECT_FALSE(Physics::Linecast(r.h.world(), {0, 0, 4}, {0, 0, 5}));
  // Parallel to the row but 5 m to the side, well outside the boxes' half width of 0.5.
  EXPECT_FALSE(Physics::Linecast(r.h.world(), {5, 0, 0}, {5, 0, 10}));
}

// The world holds no collider or body and has not been stepped, so the query has to give an empty
// result without relying on earlier physics work.
TEST(Raycast, NoPhysicsInTheWorldMeansNoHit) {
  Harness h;
  EXPECT_FALSE(Physics::Raycast(h.world(), {0, 0, 0}, {0, 0, 1}));
}
