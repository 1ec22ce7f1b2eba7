// What the runtime itself costs: an empty frame, updating components, and a preference flush.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0.f;
  void Update() override { angle += 90.f * world().time().deltaTime; }
};

void BM_EmptyWorldFrame(benchmark::State& state) {
  engine::World w;
  for (auto _ : state) w.Step(1.f / 60.f);
}
BENCHMARK(BM_EmptyWorldFrame);

// One frame with N objects each carrying a component that updates; reports the cost per component.
void BM_UpdatingComponents(benchmark::State& state) {
  engine::World w;
  const auto n = state.range(0);
  for (int i = 0; i < n; ++i) w.CreateObject("spinner " + std::to_string(i))->AddComponent<Spinner>();
  w.Step(1.f / 60.f);  // Start runs once, outside the measurement
  for (auto _ : state) w.Step(1.f / 60.f);
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatingComponents)->Arg(1000);

// 10,000 writes to the store, then one flush to its SQLite file (one transaction).
void BM_TenThousandWritesThenFlush(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("lanterns-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    engine::World w;
    w.prefs().SetBackend(engine::MakeSqlitePreferences((dir / "prefs.sqlite").string()));
    std::int32_t round = 0;
    for (auto _ : state) {
      ++round;
      for (int i = 0; i < 10000; ++i) {
        const std::string k = std::to_string(i);
        if (i % 2) w.prefs().SetInt("SlotAmount" + k, round + i);
        else w.prefs().SetString("PosRune" + k, k);
      }
      if (!w.prefs().Save()) state.SkipWithError("flush failed");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TenThousandWritesThenFlush)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
