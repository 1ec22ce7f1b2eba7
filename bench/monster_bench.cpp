// Monsters' thinking and walking: a frame of the school level with 4, 16 and 64 monsters
// hunting, against the same frame with none; the difference per monster is the brain and
// crowd cost.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "game/game_types.h"
#include "net/room_client.h"

namespace {

// The static's initialiser runs on the first call alone, registering the game types before the
// content is loaded; later calls return the same library, so the worlds share one copy.
std::shared_ptr<const engine::ContentLibrary> Content() {
  static auto lib = [] {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    return engine::ContentLibrary::LoadDirectory(LANTERNS_CONTENT, errors);
  }();
  return lib;
}

/// The school in an offline room, with `n` monsters spread over the ground floor.
std::unique_ptr<engine::World> School(int n) {
  auto w = std::make_unique<engine::World>();
  w->SetContent(Content());
  auto& rc = net::RoomSession::Of(*w);
  rc.SetOfflineMode(true);
  rc.CreateRoom("bench");
  for (int k = 0; k < 10; ++k) w->Step(1.f / 60.f);
  w->LoadScene(2);
  for (int k = 0; k < 10; ++k) w->Step(1.f / 60.f);
  const char* kinds[] = {"Rat", "Slime", "Crawler", "Weeper"};
  for (int i = 0; i < n; ++i) {
    // Steps of 7 and 5 scatter the guesses over x 2 to 59 and z -11 to 10: i = 9 gives x = 2 + 63
    // % 58 = 7 and z = 45 % 22 - 11 = -10. No guess repeats within 64 monsters.
    const engine::Vector3 guess{2.f + static_cast<float>((i * 7) % 58), 0.f, static_cast<float>((i * 5) % 22) - 11.f};
    auto hit = engine::NavMesh::SamplePosition(*w, guess, 4.f);
    net::Replication::Of(*w).Instantiate(kinds[i % 4], hit.hit ? hit.position : engine::Vector3{10, 0, 0}, engine::Quaternion::identity());
  }
  // One simulated second passes before any timing, so spawning stays out of the measured frames.
  for (int k = 0; k < 60; ++k) w->Step(1.f / 60.f);
  return w;
}

double FrameMicros(engine::World& w, int frames) {
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < frames; ++k) w.Step(1.f / 60.f);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_MonsterFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto base = School(0);
  auto busy = School(n);
  double baseUs = 0, busyUs = 0;
  for (auto _ : state) {
    baseUs = FrameMicros(*base, 60);
    busyUs = FrameMicros(*busy, 60);
    // Microseconds per frame times 60 frames, in seconds: 500 against 300 gives 200 * 60e-6 =
    // 0.012 s. Noise can make the difference negative, hence the tiny positive minimum.
    state.SetIterationTime(std::max(1e-9, (busyUs - baseUs) * 60e-6));
  }
  state.counters["frame_us"] = busyUs;
  state.counters["empty_frame_us"] = baseUs;
  state.counters["us_per_monster"] = (busyUs - baseUs) / n;
}
// The count is fixed because manual time covers only the difference, which is a poor guide for
// choosing iterations automatically.
BENCHMARK(BM_MonsterFrame)->Arg(4)->Arg(16)->Arg(64)->UseManualTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
