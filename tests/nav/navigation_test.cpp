// Agents on a navigation mesh built from walkable colliders: paths through a doorway, remaining
// distance along the path, path pending, stop and resume, avoidance, nearest-point sampling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddAgent;
using lanterns::test::BuildTwoRooms;
using lanterns::test::Harness;

namespace {
// Each agent test builds the two rooms in a Harness world, adds its agents and runs one Step
// before it gives them a destination. From then on it only advances simulated time and reads back
// position, velocity and remaining distance. The mesh tests query NavMesh directly, over boxes
// added by hand or over JSON scenes that go through ContentLibrary and LoadScene, with a Step
// between a load and its queries. Expected values come from the geometry, with slack for the mesh
// being an approximation of the colliders.
const Vector3 kStart{-5, 0, -3};
const Vector3 kGoal{5, 0, -3};
// Distance on the ground plane: both heights are replaced by 0, so an agent resting slightly above
// or below the goal's y still counts as having arrived.
float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
// A scene of one 10 x 10 m walkable floor centred at x.
nlohmann::json FloorScene(float x, float agentRadius = 0.5f) {
  // The box is 0.2 m high and centred at y = -0.1, so its top lies at y = 0. With x = 100 the
  // floor runs from 95 to 105.
  return nlohmann::json{
      {"settings", {{"navigation", {{"agentRadius", agentRadius}}}}},
      {"objects",
       {{{"id", 1},
         {"name", "Floor"},
         {"position", {x, -0.1, 0}},
         {"components",
          {{{"type", "BoxCollider"}, {"fields", {{"size", {10, 0.2, 10}}, {"navWalkable", true}}}}}}}}}};
}
}  // namespace

// Start and goal both lie at z = -3, and the south wall covers z = -5 to 2 between them, so a
// straight path is impossible and the detour shows in the distance.
TEST(NavAgent, CrossesTheDoorwayWithRemainingDistanceAlongThePath) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, kStart);
  h.Step();
  ASSERT_TRUE(a->SetDestination(kGoal));
  EXPECT_TRUE(a->pathPending()) << "pending until the next navigation update";
  EXPECT_EQ(a->destination(), kGoal);
  h.Step();
  EXPECT_FALSE(a->pathPending());
  float first = a->remainingDistance();
  // Through the doorway at z = 2..4 the way is about 2 * sqrt(5^2 + 5^2) = 14 m, not the 10 m line.
  EXPECT_GT(first, 13.f);
  EXPECT_LT(first, 16.f);
  float last = first;
  bool shrinking = true;
  // At most 40 rounds of 0.25 s, so an agent that never arrives ends the loop after 10 simulated
  // seconds and fails the checks below.
  for (int i = 0; i < 40 && a->remainingDistance() > 0.05f; ++i) {
    h.Seconds(0.25f);
    float now = a->remainingDistance();
    // One increase anywhere on the way leaves the flag false for good; the 1e-3 only forgives
    // rounding.
    shrinking &= now < last + 1e-3f;
    last = now;
  }
  EXPECT_TRUE(shrinking);
  EXPECT_LT(Flat(a->transform()->position(), kGoal), 0.3f) << "arrived in the other room";
  EXPECT_LT(a->remainingDistance(), 0.3f);
  EXPECT_LT(a->velocity().magnitude(), 0.5f) << "it brakes at the end";
}

TEST(NavAgent, MovesAtItsSpeedAndTurnsToItsHeading) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, {-8, 0, 0});
  a->speed = 2.f;
  // With 100 m/s² the agent reaches 2 m/s in about 0.02 s, so speeding up hardly affects the
  // distance covered. The goal is 6 m away, three seconds of walking, so after one second it is
  // not yet braking and stands near x = -6.
  a->acceleration = 100.f;
  a->angularSpeed = 3600.f;
  h.Step();
  a->SetDestination({-2, 0, 0});
  h.Seconds(1.f);
  EXPECT_NEAR(a->velocity().magnitude(), 2.f, 0.1f);
  EXPECT_NEAR(a->transform()->position().x, -8.f + 2.f * 1.f, 0.25f);
  // The way leads along +x, so forward must point along right; a dot product of 0.99 allows about
  // 8 degrees of error.
  EXPECT_GT(Vector3::Dot(a->transform()->forward(), Vector3::right()), 0.99f);
}

TEST(NavAgent, StopFreezesItAndResumeContinues) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, kStart);
  h.Step();
  a->SetDestination(kGoal);
  h.Seconds(1.f);
  a->set_isStopped(true);
  // This step lets the stop take effect before the resting position is recorded.
  h.Step();
  Vector3 held = a->transform()->position();
  h.Seconds(1.f);
  EXPECT_LT(Vector3::Distance(a->transform()->position(), held), 1e-3f);
  EXPECT_EQ(a->velocity(), Vector3{});
  // No new destination is given, so the agent must have kept the old one while it was stopped.
  a->set_isStopped(false);
  EXPECT_TRUE(h.Until([&] { return Flat(a->transform()->position(), kGoal) < 0.3f; }, 10.f));
}

// Both agents walk along z = 3, the middle of the 2 m doorway, in opposite directions, so without
// avoidance they would meet head on.
TEST(NavAgent, TwoAgentsPassEachOtherInTheDoorway) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, {-4, 0, 3}, "A");
  NavMeshAgent* b = AddAgent(w, {4, 0, 3}, "B");
  h.Step();
  a->SetDestination({4, 0, 3});
  b->SetDestination({-4, 0, 3});
  float closest = 1e9f;
  bool both = h.Until(
      [&] {
        // The condition also records the smallest gap seen each time Until evaluates it; looking
        // only at the end would miss the moment they pass.
        closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
        return Flat(a->transform()->position(), {4, 0, 3}) < 0.5f && Flat(b->transform()->position(), {-4, 0, 3}) < 0.5f;
      },
      15.f);
  EXPECT_TRUE(both);
  EXPECT_GT(closest, 0.5f) << "they kept apart";
}

TEST(NavAgent, WarpAndScriptMovesPlaceTheAgentOnTheMesh) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, kStart);
  h.Step();
  // The target is 1 m above the floor, and the agent must land on the mesh below it with x
  // unchanged.
  EXPECT_TRUE(a->Warp({6, 1, 0}));
  EXPECT_NEAR(a->transform()->position().y, 0.f, 0.15f);
  EXPECT_NEAR(a->transform()->position().x, 6.f, 0.01f);
  // A point with no mesh near it makes Warp report false. The next move bypasses Warp and writes
  // the transform, which the agent has to pick up during the step.
  EXPECT_FALSE(a->Warp({100, 0, 100}));
  a->transform()->set_position({-6, 0, 2});
  h.Step();
  EXPECT_NEAR(a->transform()->position().x, -6.f, 0.01f) << "the agent follows a script's move";
  EXPECT_FALSE(a->SetDestination({100, 0, 100})) << "nowhere near the mesh";
}

TEST(NavMeshSampling, FindsTheFloorWithinRangeAndNothingFarAway) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  // No Step comes between adding the boxes and this query, so sampling has to work without one.
  // The point is 6 m above the floor: a range of 20 reaches it, the range of 3 below does not.
  NavMeshHit hit = NavMesh::SamplePosition(w, {-5, 6, 1}, 20.f);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
  EXPECT_NEAR(hit.position.x, -5.f, 0.01f);
  EXPECT_NEAR(hit.distance, 6.f, 0.15f);
  EXPECT_FALSE(NavMesh::SamplePosition(w, {-5, 6, 1}, 3.f).hit) << "the floor is 6 m below";
  EXPECT_FALSE(NavMesh::SamplePosition(w, {200, 0, 200}, 20.f).hit);
  // Off the floor's edge the nearest point is on the floor, short of the agent's radius.
  NavMeshHit edge = NavMesh::SamplePosition(w, {12, 0, 0}, 20.f);
  ASSERT_TRUE(edge.hit);
  EXPECT_LT(edge.position.x, 10.f);
}

TEST(NavMeshBuild, UsesOnlyWalkableStaticCollidersAndTheScenesSettings) {
  auto content = std::make_shared<ContentLibrary>();
  // Makes one scene object with a BoxCollider, so the two boxes differ in place, size and the
  // navWalkable flag alone.
  auto box = [](int id, const char* name, Vector3 p, Vector3 s, bool walkable) {
    return nlohmann::json{{"id", id},
                          {"name", name},
                          {"position", {p.x, p.y, p.z}},
                          {"components",
                           {{{"type", "BoxCollider"}, {"fields", {{"size", {s.x, s.y, s.z}}, {"navWalkable", walkable}}}}}}};
  };
  // agentMaxSlope is text on purpose: the load must go on, use the default for that one setting,
  // log a warning that names it, and still take agentRadius from the same block.
  nlohmann::json doc{{"settings", {{"navigation", {{"agentRadius", 0.3}, {"agentMaxSlope", "steep"}}}}},
                     {"objects",
                      {box(1, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10}, true),
                       box(2, "Table", {20, 0.5f, 0}, {4, 1, 4}, false)}}};
  content->AddScene(2, "Level", doc);
  Harness h(1, 1, content);
  World& w = h.world();
  w.LoadScene(2);
  h.Step();
  NavigationWorld& nav = NavigationWorld::Of(w);
  ASSERT_TRUE(nav.hasMesh());
  EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(nav.settings().agentMaxSlope, 45.f) << "a mistyped setting keeps its default";
  bool warned = false;
  for (auto& line : w.log().lines()) warned |= line.text.find("agentMaxSlope") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_TRUE(NavMesh::SamplePosition(w, {0, 0, 0}, 1.f).hit);
  // The table's top is at y = 1, exactly where the sample is taken, and the floor ends 15 m away
  // at x = 5. Only the missing walkable flag can make this query fail.
  EXPECT_FALSE(NavMesh::SamplePosition(w, {20, 1, 0}, 1.f).hit) << "the table is not walkable geometry";
  auto polys = NavMesh::Polygons(w);
  ASSERT_FALSE(polys.empty());
  for (auto& p : polys)
    for (Vector3 v : p.vertices) {
      // The mesh keeps the agent's radius away from the floor's edge: 5 - 0.3 = 4.7, plus 0.2 of
      // slack, gives 4.9, which is still inside the edge.
      EXPECT_LE(std::fabs(v.x), 5.f - 0.3f + 0.2f);
      EXPECT_NEAR(v.y, 0.f, 0.2f);
    }
}

TEST(NavAgent, StopsAtItsStoppingDistanceAndIgnoresScriptTurns) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, {-8, 0, -2});
  a->stoppingDistance = 2.f;
  // With updateRotation off the facing belongs to the script, and the turns below must not bend
  // the agent's path.
  a->updateRotation = false;
  h.Step();
  a->SetDestination({-2, 0, -2});
  for (int i = 0; i < 240; ++i) {
    a->transform()->Rotate({0, 5, 0});  // a script turning the monster to look around
    h.Step();
  }
  // The way is 6 m and the stopping distance 2 m, so the agent should rest near x = -4. The lower
  // bound catches one that walks on to the goal, the upper one that halts too early.
  float left = Flat(a->transform()->position(), {-2, 0, -2});
  EXPECT_GT(left, 1.6f);
  EXPECT_LE(left, 2.05f);
  EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->velocity(), Vector3{});
}

TEST(NavMeshBuild, EachSceneLoadBuildsTheNewScenesMesh) {
  auto content = std::make_shared<ContentLibrary>();
  content->AddScene(1, "A", FloorScene(0));
  content->AddScene(2, "B", FloorScene(100));
  Harness h(1, 1, content);
  World& w = h.world();
  w.LoadScene(1);
  h.Step();
  EXPECT_TRUE(NavMesh::SamplePosition(w, {0, 0, 0}, 1.f).hit);
  // A floor created by a script later is not part of the mesh until the next load.
  lanterns::test::AddWalkable(w, "Extra", {50, -0.1f, 0}, {10, 0.2f, 10});
  h.Step();
  EXPECT_FALSE(NavMesh::SamplePosition(w, {50, 0, 0}, 1.f).hit);
  w.LoadScene(2);
  h.Step();
  // The second floor starts at x = 95, so a hit at the origin could only come from the mesh of the
  // scene before.
  EXPECT_FALSE(NavMesh::SamplePosition(w, {0, 0, 0}, 1.f).hit);
  EXPECT_TRUE(NavMesh::SamplePosition(w, {100, 0, 0}, 1.f).hit);
}

// Worlds side by side share the mesh made for the same level, and only for the same level: a
// moved floor or another agent size is a mesh of its own.
TEST(NavMeshBuild, WorldsLoadingOneLevelGetOneMeshAndAnyChangeGetsItsOwn) {
  auto content = std::make_shared<ContentLibrary>();
  content->AddScene(1, "Level", FloorScene(0));
  content->AddScene(2, "Moved", FloorScene(0.25f));
  content->AddScene(3, "Wider", FloorScene(0, 1.f));
  Harness h(4, 1, content);
  // Worlds 0 and 1 load the same scene; world 2 gets the floor moved by 0.25 m and world 3 the one
  // with an agent radius of 1 instead of 0.5.
  const int scenes[4] = {1, 1, 2, 3};
  for (int i = 0; i < 4; ++i) h.world(i).LoadScene(scenes[i]);
  h.Step();
  // Flattens the polygons to x, y, z triples in their own order, so comparing two results demands
  // identical floats and identical polygon order.
  auto corners = [&](int i) {
    std::vector<float> out;
    for (auto& p : NavMesh::Polygons(h.world(i)))
      for (Vector3 v : p.vertices) out.insert(out.end(), {v.x, v.y, v.z});
    return out;
  };
  ASSERT_FALSE(corners(0).empty());
  EXPECT_EQ(corners(1), corners(0));
  float minX[4];
  for (int i = 0; i < 4; ++i) {
    auto c = corners(i);
    minX[i] = 1e9f;
    // Every third float is an x, so this finds the western edge of the mesh. With the floor's edge
    // at -5, a radius of 0.5 puts it near -4.5 and a radius of 1 near -4, which gives the 0.5
    // expected below.
    for (std::size_t k = 0; k < c.size(); k += 3) minX[i] = std::min(minX[i], c[k]);
  }
  EXPECT_NEAR(minX[2] - minX[0], 0.25f, 0.16f) << "the moved floor's mesh moved with it";
  EXPECT_NEAR(minX[3] - minX[0], 0.5f, 0.16f) << "a wider agent keeps further from the edge";
  // The first world loads its level again: the same mesh as before, though another was made since.
  h.world(0).LoadScene(1);
  h.Step();
  EXPECT_EQ(corners(0), corners(1));
}

TEST(NavAgent, RemainingDistanceFollowsEveryNewDestination) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, kStart);
  h.Step();
  ASSERT_TRUE(a->SetDestination(kGoal));
  h.Step();
  EXPECT_GT(a->remainingDistance(), 13.f);
  // This goal is 1 m from the start, and the agent has walked for only a step, so a reading above
  // 1.5 would still belong to the first path.
  ASSERT_TRUE(a->SetDestination(kStart + Vector3{1, 0, 0}));
  h.Step();
  EXPECT_LT(a->remainingDistance(), 1.5f) << "the near destination, not the old far one";
  ASSERT_TRUE(a->SetDestination(kGoal));
  h.Step();
  EXPECT_GT(a->remainingDistance(), 12.f);
}

// While walking, the distance measured along the crowd's own path matches a fresh search from
// where the agent stands, through the doorway and to an island it can only get near.
TEST(NavAgent, RemainingDistanceAlongTheWalkedPathMatchesAFreshSearch) {
  struct Case {
    const char* what;
    // The floor ends at x = 10 and the island begins at x = 13, so no path connects them and the
    // agent can only head for the nearest reachable place.
    Vector3 goal;
  } cases[] = {{"through the doorway", kGoal}, {"to an island past the floor's end", {14.5f, 0, -3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    World& w = h.world();
    BuildTwoRooms(w);
    lanterns::test::AddWalkable(w, "Island", {14.5f, -0.1f, -3}, {3, 0.2f, 3});  // 3 m off the floor
    NavMeshAgent* a = AddAgent(w, kStart);
    h.Step();
    ASSERT_TRUE(a->SetDestination(c.goal));
    for (int i = 0; i < 30; ++i) {
      h.Seconds(0.1f);
      NavMeshPath fresh;
      NavMesh::CalculatePath(w, a->nextPosition(), a->destination(), fresh);
      // Only an invalid path is ruled out, because a path that ends short of the island is a
      // proper answer in the second case.
      ASSERT_NE(fresh.status, NavMeshPathStatus::PathInvalid);
      EXPECT_NEAR(a->remainingDistance(), fresh.length(), 0.25f) << "after " << (i + 1) * 0.1f << " s";
    }
  }
}

// An agent that stopped at its end is measured by a search; moving it must search again.
TEST(NavAgent, RemainingDistanceOfAStoppedAgentFollowsAWarp) {
  Harness h;
  World& w = h.world();
  BuildTwoRooms(w);
  NavMeshAgent* a = AddAgent(w, {-8, 0, -2});
  a->stoppingDistance = 1.f;
  h.Step();
  a->SetDestination({-4, 0, -2});
  h.Seconds(4.f);
  // The zero velocity is a precondition: the warp below has to hit an agent that has already come
  // to rest, about 1 m short of its goal.
  ASSERT_EQ(a->velocity(), Vector3{}) << "arrived and stopped";
  EXPECT_LE(a->remainingDistance(), 1.05f);
  ASSERT_TRUE(a->Warp({-8, 0, -2}));
  // Read before any Step, so the warp itself must make the old measurement void. The destination
  // is kept, and from x = -8 to x = -4 it is 4 m.
  EXPECT_NEAR(a->remainingDistance(), 4.f, 0.2f) << "measured from where it now stands";
  h.Step();
  EXPECT_NEAR(a->remainingDistance(), 4.f, 0.3f);
}
