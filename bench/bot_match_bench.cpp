// A four-bot match on the embedded server, as `lanterns --bots 4` plays it: how many times
// faster than real time it runs on this core, and what share of the frame the bots' own
// thinking takes (reading their world, planning paths, queueing their inputs). Each iteration
// plays seed 1 from the first run until the level is cleared (or two simulated minutes).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "bots/match.h"
#include "engine/content/content_library.h"
#include "game/game_types.h"
#include "referee/referee.h"

namespace {

std::shared_ptr<const engine::ContentLibrary> Content() {
  static std::shared_ptr<const engine::ContentLibrary> content = [] {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    return engine::ContentLibrary::LoadDirectory(LANTERNS_CONTENT, errors);
  }();
  return content;
}

void BM_FourBotMatch(benchmark::State& state) {
  double simulated = 0, wall = 0, thinking = 0;
  for (auto _ : state) {
    lanterns::bots::MatchOptions o;
    o.bots = 4;
    o.seed = 1;
    o.minutes = 2;
    std::ostringstream out, err;
    lanterns::referee::Referee referee;
    auto result = lanterns::bots::RunMatch(o, Content(), out, err, &referee);
    simulated += result.simulatedSeconds;
    wall += result.wallSeconds;
    thinking += result.botSeconds;
  }
  state.counters["x_real_time"] = simulated / wall;
  state.counters["bot_share_pct"] = 100.0 * thinking / wall;
  state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}
// With the referee reading every world after every frame, as the match command runs.
BENCHMARK(BM_FourBotMatch)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
