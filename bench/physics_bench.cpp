// Physics costs on a school-sized level: ray casts, and one physics step with characters and triggers.
#include <benchmark/benchmark.h>

#include "engine/engine_types.h"
#include "engine/physics/physics.h"
#include "tests/physics/level_fixture.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::AddCharacter;
using lanterns::test::BuildSchoolLevel;
using lanterns::test::Lcg;

static void BM_RaycastAgainst500StaticBoxes(benchmark::State& state) {
  RegisterEngineTypes();
  World w;
  BuildSchoolLevel(w);
  // The world is stepped once before the loop, so that the first timed ray does not meet a level
  // that has never been simulated.
  w.Step(0.02f);
  Lcg rng(3);
  // Rays are drawn beforehand from a fixed seed, so the generator is not timed and each run casts
  // the same ones. The count of 1024 must match the mask 1023 below.
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = 0; i < 1024; ++i) {
    Vector3 o{rng.Range(-29, 29), rng.Range(0.2f, 2.5f), rng.Range(-14, 14)};
    Vector3 d{rng.Range(-1, 1), rng.Range(-0.3f, 0.3f), rng.Range(-1, 1)};
    rays.emplace_back(o, d);
  }
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto& r = rays[i++ & 1023];
    auto h = Physics::Raycast(w, r.first, r.second, 20.f);
    // An empty result counts as 0, so hitRate is the share of rays that struck something.
    hits += h.has_value();
    benchmark::DoNotOptimize(h);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAgainst500StaticBoxes);

static void BM_PhysicsStep500Boxes5Capsules50Triggers(benchmark::State& state) {
  RegisterEngineTypes();
  World w;
  BuildSchoolLevel(w);
  Lcg rng(5);
  for (int i = 0; i < 50; ++i)
    AddBox(w, "Zone" + std::to_string(i), {rng.Range(-28, 28), 1, rng.Range(-13, 13)}, {2, 2, 2}, true);
  std::vector<Rigidbody*> chars;
  // The capsules stand 12 apart along x, at -25, -13, -1, 11 and 23, just above the floor.
  for (int i = 0; i < 5; ++i) chars.push_back(AddCharacter(w, {-25.f + 12.f * i, 0.05f, -7}));
  // Half a second in steps of 0.02 is 25 steps, run so that the characters can settle first.
  w.StepSeconds(0.5f, 0.02f);
  PhysicsWorld& physics = PhysicsWorld::Of(w);
  int step = 0;
  for (auto _ : state) {
    // Walk in slow circles, the velocity set every step as the character controller does.
    float a = 0.05f * static_cast<float>(step++);
    // The vertical speed is kept, so falling and ground contact still work. The heading turns 0.05
    // radians per step at a speed of 3.5: a circle takes about 126 steps and has a radius of 3.5 *
    // 0.02 / 0.05 = 1.4.
    for (Rigidbody* rb : chars) rb->velocity = {3.5f * std::cos(a), rb->velocity.y, 3.5f * std::sin(a)};
    // Only the physics step is called, so the rest of the world's frame stays out of the figure.
    physics.OnFixedStep(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep500Boxes5Capsules50Triggers);

BENCHMARK_MAIN();
