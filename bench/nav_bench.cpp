// Navigation costs on a school-sized level: mesh build, path queries, a crowd update.
#include <benchmark/benchmark.h>

#include "engine/engine_types.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "tests/physics/level_fixture.h"

using namespace engine;
using lanterns::test::BuildSchoolLevel;
using lanterns::test::Lcg;

static void BM_NavMeshBuildSchoolLevel(benchmark::State& state) {
  RegisterEngineTypes();
  World w;
  BuildSchoolLevel(w);
  NavigationWorld& nav = NavigationWorld::Of(w);
  // Each iteration builds the whole mesh again from the same level; making the level itself is
  // left outside the loop.
  for (auto _ : state) nav.Rebuild(NavMeshSettings{});
  state.counters["polygons"] = static_cast<double>(nav.Polygons().size());
}
BENCHMARK(BM_NavMeshBuildSchoolLevel)->Unit(benchmark::kMillisecond);

static void BM_PathQuery(benchmark::State& state) {
  RegisterEngineTypes();
  World w;
  BuildSchoolLevel(w);
  NavigationWorld& nav = NavigationWorld::Of(w);
  nav.Rebuild(NavMeshSettings{});
  Lcg rng(9);
  std::vector<std::pair<Vector3, Vector3>> pairs;
  // Pairs are drawn until 256 have both ends on the mesh, so queries start from valid points. The
  // seed is fixed, which keeps the set of queries the same from run to run.
  while (pairs.size() < 256) {
    auto a = nav.SamplePosition({rng.Range(-29, 29), 0, rng.Range(-14, 14)}, 2.f);
    auto b = nav.SamplePosition({rng.Range(-29, 29), 0, rng.Range(-14, 14)}, 2.f);
    if (a.hit && b.hit) pairs.emplace_back(a.position, b.position);
  }
  NavMeshPath path;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // The count of pairs is a power of two, so the mask wraps the index: query 256 uses pair 0
    // again. Changing one number means changing the other.
    auto& p = pairs[i++ & 255];
    // One path object serves all queries. The result is added up as 0 or 1, so the "found" counter
    // is the share of queries that succeeded.
    found += nav.CalculatePath(p.first, p.second, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQuery);

static void BM_CrowdUpdate8Agents(benchmark::State& state) {
  RegisterEngineTypes();
  World w;
  BuildSchoolLevel(w);
  NavigationWorld& nav = NavigationWorld::Of(w);
  nav.Rebuild(NavMeshSettings{});
  Lcg rng(11);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    auto* go = w.CreateObject("Agent");
    // The agents start in a row at x = -26, -19 and so on up to 23, each moved to the nearest mesh
    // point before its agent component is added.
    go->transform()->set_position(nav.SamplePosition({-26.f + 7.f * i, 0, -10}, 3.f).position);
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  w.Step(1.f / 60.f);
  int frame = 0;
  for (auto _ : state) {
    // New destinations are handed out on the first update and then every 300, which is five
    // seconds at 60 frames. Their cost is inside the timing, spread over those updates.
    if (frame++ % 300 == 0)
      for (auto* a : agents) a->SetDestination({rng.Range(-28, 28), 0, rng.Range(-13, 13)});
    // The navigation hook is called directly instead of stepping the world, so the rest of a frame
    // is not measured.
    nav.OnAfterUpdate();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrowdUpdate8Agents)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
