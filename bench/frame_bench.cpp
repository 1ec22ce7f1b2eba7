// What one frame of a match costs next to the libraries' own floor on the same level: the
// shipped school, N clients (1 and 4) in one room with the joysticks held, stepped through the
// app library; beside it Bullet's step (5 frames in 6, the characters' velocities set) plus the
// crowd update, measured in this binary on an identical match. ratio = frame / floor, best read
// from BM_FrameToFloor, which takes the two in turns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/nav/nav_impl.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/physics_world.h"
#include "game/game_types.h"

namespace {

/// N clients in one room on the school level, each walking with its joystick held.
struct Match {
  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
  explicit Match(int clients) {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    auto content = engine::ContentLibrary::LoadDirectory(LANTERNS_CONTENT, errors);
    lanterns::SessionOptions o;
    o.clients = clients;
    o.memoryPrefs = true;
    session = std::make_unique<lanterns::Session>(o, content, out, err);
    session->Step();
    std::string script = clients == 1 ? "solo\n" : "@1 host\n";
    for (int k = 2; k <= clients; ++k) script += "@" + std::to_string(k) + " join @1\n";
    script += "seconds 2\n";
    const char* sticks[] = {"0.3 1", "-0.4 0.9", "1 0.2", "-1 -0.3"};
    for (int k = 1; k <= clients; ++k) script += "@" + std::to_string(k) + " joystick " + sticks[(k - 1) % 4] + "\n";
    script += "seconds 1\n";
    lanterns::Interpreter interp(*session, out, err);
    std::vector<std::string> parseErrors;
    interp.Run(lanterns::ParseScript(script, "bench", clients, parseErrors));
  }
};

Match& TheMatch(int clients, int purpose) {
  // One match per client count and per use: the floor steps Bullet behind the engine's back,
  // so it must not share a match with the frames.
  static std::unique_ptr<Match> matches[5][2];
  auto& m = matches[clients][purpose];
  if (!m) m = std::make_unique<Match>(clients);
  return *m;
}

void BM_MatchFrame(benchmark::State& state) {
  Match& m = TheMatch(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) m.session->Step();
  // How many times faster than real time the match runs on this core.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The libraries' share alone: for every client, the bodies get their velocities and Bullet
// steps 0.02 s in five frames of six (50 steps a second at 60 frames), then the crowd updates.
void FloorFrame(Match& m, long frame) {
  for (engine::World* w : m.session->worlds()) {
    if (auto* pw = engine::PhysicsWorld::Find(*w); pw && frame % 6 != 0) {
      auto& impl = pw->impl();
      for (auto& b : impl.bodies)
        if (b->inWorld && !b->rb->isKinematic) b->body->setLinearVelocity(engine::ToBt(b->rb->velocity));
      impl.dyn.stepSimulation(0.02f, 0, 0.02f);
    }
    if (auto* nw = engine::NavigationWorld::Find(*w); nw && nw->impl().mesh) nw->impl().crowd->update(1.f / 60.f, nullptr);
  }
}

void BM_LibraryFloor(benchmark::State& state) {
  Match& m = TheMatch(static_cast<int>(state.range(0)), 1);
  long frame = 0;
  for (auto _ : state) FloorFrame(m, ++frame);
}
BENCHMARK(BM_LibraryFloor)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Frame and floor in turns, each iteration one of each: on a machine whose load comes and goes
// both halves of the ratio see the same load.
void BM_FrameToFloor(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  Match& game = TheMatch(clients, 0);
  Match& floor = TheMatch(clients, 1);
  using Clock = std::chrono::steady_clock;
  Clock::duration inFrame{}, inFloor{};
  long frame = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game.session->Step();
    auto t1 = Clock::now();
    FloorFrame(floor, ++frame);
    inFloor += Clock::now() - t1;
    inFrame += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  const double frameUs = std::chrono::duration<double, std::micro>(inFrame).count() / n;
  const double floorUs = std::chrono::duration<double, std::micro>(inFloor).count() / n;
  state.counters["frame_us"] = frameUs;
  state.counters["floor_us"] = floorUs;
  state.counters["ratio"] = frameUs / floorUs;
  state.counters["x_real_time"] = 1e6 / 60.0 / frameUs;
  state.counters["floor_x_real_time"] = 1e6 / 60.0 / floorUs;
}
BENCHMARK(BM_FrameToFloor)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
