// Bodies and colliders as content and scripts use them: content scenes, removing a body,
// constraints, debug view data, and a determinism check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/media/camera.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::AddCharacter;
using lanterns::test::Harness;
using lanterns::test::Walker;

namespace {
// Builds small worlds, advances them in steps of 0.02 s and compares where bodies end up, what
// rays hit and what was logged with values worked out by hand. Objects come from JSON scenes or
// from the AddBox and AddCharacter helpers, and scripts change them through plain fields and
// transforms. Such a change reaches the simulation at the next step, so the tests step before they
// look at its effect. The determinism tests compare floats exactly, with no tolerance, because
// clients have to play out the same match.
constexpr float kDt = 0.02f;
}

TEST(Bodies, ContentSceneCollidersWorkWithoutSetup) {
  auto content = std::make_shared<ContentLibrary>();
  // The heights are chosen so that a resting crate sits at y 0. The floor's top is -0.1 + 0.2 / 2
  // = 0, and the crate's box is centred 0.5 above its origin with a half height of 0.5, so its
  // origin is at its base.
  nlohmann::json doc{
      {"objects",
       {{{"id", 1},
         {"name", "Floor"},
         {"position", {0, -0.1, 0}},
         {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {10, 0.2, 10}}, {"isTrigger", false}}}}}}},
        {{"id", 2},
         {"name", "Crate"},
         {"position", {0, 3, 0}},
         {"components",
          {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}, {"center", {0, 0.5, 0}}}}},
           {{"type", "Rigidbody"}, {"fields", {{"mass", 2.0}, {"constraints", kFreezeRotation}}}}}}}}}};
  content->AddScene(1, "Yard", doc);
  Harness h(1, 1, content);
  World& w = h.world();
  w.LoadScene(1);
  // A fall of 3 m takes about 0.8 s, which leaves more than a second to settle.
  h.Seconds(2.f, kDt);
  for (auto& line : w.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  GameObject* crate = w.Find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(crate->transform()->position().y, 0.f, 0.02f) << "fell and rests on the floor";
  EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass, 2.f);
  // Coming down from y 5, the ray meets the crate's top at about y 1 before it could reach the
  // floor.
  auto hit = Physics::Raycast(w, {0, 5, 0}, Vector3::down(), 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, crate);
}

TEST(Bodies, RemovingTheBodyAtRunTimeLeavesAStaticCollider) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
  Rigidbody* rb = AddCharacter(w, {0, 2, 0});
  GameObject* go = rb->gameObject();
  // The body has to enter the simulation before it is removed. One step of falling costs about 4
  // mm, which the 0.01 tolerance below covers.
  h.Step(kDt);
  w.Destroy(rb);  // a remote player's copy loses its body
  h.Seconds(1.f, kDt);
  EXPECT_NEAR(go->transform()->position().y, 2.f, 0.01f) << "no body, no gravity";
  // The object's origin is at its feet, at y 2, with the capsule's centre 0.9 higher, so a ray at
  // y 3 passes through the body of the capsule.
  auto hit = Physics::Raycast(w, {0, 3, -5}, {0, 0, 1}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, go);
  EXPECT_EQ(hit->rigidbody, nullptr);
  go->transform()->set_position({3, 2, 0});  // moved by its state stream
  // The collider is moved to its object's new place during a step; the ray would miss it at x 3
  // before that.
  h.Step(kDt);
  hit = Physics::Raycast(w, {3, 3, -5}, {0, 0, 1}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, go) << "the static collider follows its object";
}

TEST(Bodies, ConstraintsGravityAndKinematic) {
  Harness h;
  World& w = h.world();
  // Makes a sphere of radius 0.5 with a body. The callers place them 5 m apart, so none touches
  // another and each shows its own setting alone.
  auto ball = [&](const char* name, Vector3 p) {
    auto* go = w.CreateObject(name);
    go->transform()->set_position(p);
    go->AddComponent<SphereCollider>()->radius = 0.5f;
    return go->AddComponent<Rigidbody>();
  };
  Rigidbody* floating = ball("Floating", {0, 5, 0});
  floating->useGravity = false;
  Rigidbody* pinned = ball("Pinned", {5, 5, 0});
  // Freezes height only, so gravity has no effect while the sideways speed of 1 m/s still carries
  // it from x 5 to 6 in one second.
  pinned->constraints = kFreezePositionY;
  pinned->velocity = {1, 0, 0};
  Rigidbody* kin = ball("Kinematic", {10, 5, 0});
  kin->isKinematic = true;
  Rigidbody* falling = ball("Falling", {15, 5, 0});
  h.Seconds(1.f, kDt);
  EXPECT_NEAR(floating->transform()->position().y, 5.f, 1e-4f);
  EXPECT_NEAR(pinned->transform()->position().y, 5.f, 1e-4f);
  EXPECT_NEAR(pinned->transform()->position().x, 6.f, 0.03f);
  EXPECT_NEAR(kin->transform()->position().y, 5.f, 1e-4f);
  // The exact fall is 4.905 m. Fifty discrete steps can add about 0.1 m to that, hence the wide
  // tolerance.
  EXPECT_NEAR(falling->transform()->position().y, 5.f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(falling->velocity.y, -9.81f, 0.05f);
  // Changing a body's settings at run time takes effect at the next step.
  floating->useGravity = true;
  // Half a second of gravity is a drop of about 1.2 m, so the ball ends below 4; if the change
  // were ignored it would stay at 5.
  h.Seconds(0.5f, kDt);
  EXPECT_LT(floating->transform()->position().y, 4.f);
}

TEST(Bodies, DebugViewListsEveryColliderWithItsWorldVolume) {
  Harness h;
  World& w = h.world();
  auto* box = AddBox(w, "Box", {1, 2, 3}, {2, 4, 6});
  // Half extents come out as (2 * 2 / 2, 4 / 2, 6 / 2) = (2, 2, 3).
  box->transform()->set_localScale({2, 1, 1});
  auto* zone = AddBox(w, "Zone", {0, 0, 0}, {1, 1, 1}, true);
  // A disabled collider stays in the list and is marked as such, so the count below is three, in
  // the order of creation.
  zone->set_enabled(false);
  AddCharacter(w, {5, 0, 0});
  h.Step(kDt);
  auto list = PhysicsWorld::Of(w).DebugColliders();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].collider, box);
  EXPECT_EQ(list[0].shape.halfExtents, (Vector3{2, 2, 3})) << "scale applies";
  EXPECT_EQ(list[0].shape.position, (Vector3{1, 2, 3}));
  EXPECT_TRUE(list[1].isTrigger);
  EXPECT_FALSE(list[1].enabled);
  EXPECT_TRUE(list[2].hasBody);
  EXPECT_EQ(list[2].shape.kind, ColliderShapeKind::Capsule);
  EXPECT_NEAR(list[2].shape.position.y, 0.9f, 0.01f);  // one step of falling
  EXPECT_NEAR(list[2].shape.halfHeight, 0.5f, 1e-4f);
}

TEST(Bodies, SameScenarioGivesBitIdenticalResultsInTwoWorlds) {
  // Each run builds its own harness with two worlds, so results can be compared both within a run
  // and between runs. Six floats per body are collected: position, then velocity.
  auto run = [] {
    Harness h(2);
    for (int k = 0; k < 2; ++k) {
      World& w = h.world(k);
      AddBox(w, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
      AddBox(w, "Wall", {0, 1, 4}, {3, 2, 0.5f});
      for (int i = 0; i < 4; ++i) {
        // The start heights differ, from 0.5 to 1.4, so the characters land at different moments,
        // and they then walk towards the wall at z 4.
        Rigidbody* rb = AddCharacter(w, {-3.f + 2.f * i, 0.5f + 0.3f * i, 0});
        rb->gameObject()->AddComponent<Walker>()->move = {0.3f * i, 0, 2.f};
      }
    }
    h.Seconds(3.f, kDt);
    std::vector<std::vector<float>> out(2);
    for (int k = 0; k < 2; ++k)
      for (Rigidbody* rb : h.world(k).FindObjectsOfType<Rigidbody>()) {
        Vector3 p = rb->transform()->position();
        out[k].insert(out[k].end(), {p.x, p.y, p.z, rb->velocity.x, rb->velocity.y, rb->velocity.z});
      }
    return out;
  };
  auto a = run(), b = run();
  // Vector equality compares float by float with no tolerance, so the slightest drift fails the
  // test.
  EXPECT_EQ(a[0], a[1]) << "two worlds in one process";
  EXPECT_EQ(a[0], b[0]) << "two runs";
}

// Objects that touch nothing, coming and going, must not move anything else by a bit: a remote
// player's copy has fewer volumes than its owner's, and both clients must play the same match.
TEST(Bodies, ObjectsTouchingNothingChangeNoOtherBodyByABit) {
  // Both worlds get the same piles and walkers; world 1 also gets the bystanders, and must still
  // give the same numbers.
  Harness h(2);
  std::vector<GameObject*> bystanders;
  for (int k = 0; k < 2; ++k) {
    World& w = h.world(k);
    AddBox(w, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    for (int i = 0; i < 6; ++i) {
      // Six piles of two crates, a walker pushing into each.
      for (int level = 0; level < 2; ++level) {
        // The upper crate starts 0.01 above the lower one and 0.1 off centre, so the pile has to
        // settle and its contacts are worth comparing.
        BoxCollider* box = AddBox(w, "Crate", {-6.f + 2.5f * i, 0.5f + 1.01f * level, 0.1f * level}, {1, 1, 1});
        box->gameObject()->AddComponent<Rigidbody>();
      }
      if (k == 1)  // far away: a trigger with a body, and a sleeping static box
        for (int j = 0; j < 3; ++j) {
          // Of the three per pile, j 0 is a trigger with a kinematic body, j 1 a trigger without
          // one and j 2 a solid box. At z 50 and 30 m up they are out of reach of the piles.
          BoxCollider* far = AddBox(w, "Bystander", {-6.f + 2.5f * i, 30.f + 3.f * j, 50.f}, {1, 1, 1}, j != 2);
          if (j == 0) far->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
          bystanders.push_back(far->gameObject());
        }
      Rigidbody* walker = AddCharacter(w, {-6.f + 2.5f * i, 0, -2.f});
      walker->gameObject()->AddComponent<Walker>()->move = {0.2f * (i - 3), 0, 1.5f};
    }
  }
  h.Seconds(1.f, kDt);
  // Destroys 9 of the 18 while the piles are in play, so removal is covered as well as presence.
  // Stepping by two through groups of three hits all three kinds.
  for (std::size_t i = 0; i < bystanders.size(); i += 2) h.world(1).Destroy(bystanders[i]);  // holes in Bullet's lists
  h.Seconds(2.f, kDt);
  std::vector<float> seen[2];
  for (int k = 0; k < 2; ++k)
    for (Rigidbody* rb : h.world(k).FindObjectsOfType<Rigidbody>()) {
      // World 1's kinematic bystanders have bodies too and would shift the list against world 0's.
      if (rb->gameObject()->name() == "Bystander") continue;
      Vector3 p = rb->transform()->position();
      seen[k].insert(seen[k].end(), {p.x, p.y, p.z, rb->velocity.x, rb->velocity.y, rb->velocity.z});
    }
  // Six piles of three bodies, two crates and a walker, with six floats each. The size check keeps
  // two empty or short lists from passing as equal.
  ASSERT_EQ(seen[0].size(), 6u * 18u);
  EXPECT_EQ(seen[1], seen[0]);
}

TEST(Bodies, NumbersThatAreNotNumbersAreLeftOutWithAWarning) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
  auto* broken = AddBox(w, "Broken", {0, 1, 3}, {1, 1, 1});
  // Spoiled before the first step, so the box never takes part with a usable size.
  broken->size.x = std::nanf("");
  Rigidbody* rb = AddCharacter(w, {0, 0.02f, -3});
  h.Step(0.02f);
  // This body is already being simulated, so the bad speed must be stopped before it spreads into
  // the position.
  rb->velocity = {std::nanf(""), 0, 0};
  h.Seconds(0.5f, 0.02f);
  // A sound box at z 3 would be hit from here; the character at z -3 is behind the ray.
  EXPECT_FALSE(Physics::Raycast(w, {0, 1, 0}, {0, 0, 1}, 10.f)) << "the broken box is not there";
  EXPECT_TRUE(std::isfinite(rb->transform()->position().x));
  EXPECT_NEAR(rb->transform()->position().y, 0.f, 0.05f);
  int warnings = 0;
  // Counts only warnings that name the box. About 26 steps have run with the bad size, so a
  // warning per step would show.
  for (auto& line : w.log().lines()) warnings += line.level == LogLevel::Warning && line.text.find("Broken") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "reported once";
  broken->size.x = 1.f;
  h.Step(0.02f);
  EXPECT_TRUE(Physics::Raycast(w, {0, 1, 0}, {0, 0, 1}, 10.f)) << "fixed, it is back";
}

TEST(Bodies, AKinematicBodyMovedByScriptPushesADynamicOne) {
  Harness h;
  World& w = h.world();
  AddBox(w, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
  auto* door = AddBox(w, "Door", {-2, 1, 0}, {0.2f, 2, 2});
  auto* rb = door->gameObject()->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* crate = AddBox(w, "Crate", {0, 0.5f, 0}, {1, 1, 1});
  Rigidbody* crateBody = crate->gameObject()->AddComponent<Rigidbody>();
  // Lets the crate come to rest before the door, 1.4 m away face to face, starts moving.
  h.Seconds(0.3f, kDt);
  for (int i = 0; i < 100; ++i) {  // 2 m/s along +x for 2 s
    door->transform()->set_position(door->transform()->position() + Vector3{0.04f, 0, 0});
    h.Step(kDt);
  }
  // 100 steps of 0.04 m take the door from x -2 to exactly 2.
  EXPECT_NEAR(door->transform()->position().x, 2.f, 1e-4f) << "nothing pushes a kinematic body back";
  // The door's face ends at 2.1, so a crate kept clear of it would be centred near 2.6. The bound
  // of 2.3 allows for some overlap while it is being pushed.
  EXPECT_GT(crateBody->transform()->position().x, 2.3f) << "the crate was pushed ahead of it";
}

TEST(Bodies, CameraFieldsComeFromContent) {
  auto content = std::make_shared<ContentLibrary>();
  // Whole numbers and a fraction are mixed on purpose of coverage: both JSON kinds have to arrive
  // in the float fields.
  nlohmann::json doc{{"objects",
                      {{{"id", 1},
                        {"name", "View"},
                        {"tag", "MainCamera"},
                        {"components",
                         {{{"type", "Camera"},
                           {"fields", {{"fieldOfView", 75}, {"nearClipPlane", 0.05}, {"farClipPlane", 300}}}}}}}}}};
  content->AddScene(1, "Yard", doc);
  Harness h(1, 1, content);
  h.world().LoadScene(1);
  h.Step();
  Camera* cam = Camera::main(h.world());
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 75.f);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.05f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 300.f);
}
