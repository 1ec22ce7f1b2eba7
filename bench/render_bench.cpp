// What drawing the school costs at 1280 x 720: whole frames through the GL driver (frames per
// second, under Mesa's software renderer on a machine without a GPU), the CPU time of building
// the frame's draw lists, and the world's own simulation time per frame beside them.
// Needs a display: run it under xvfb-run -s "-screen 0 1280x720x24".
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "apps/lanterns/desktop/presenter.h"
#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"
#include "game/game_types.h"

namespace {

/// One client standing at the school's spawn point, in an offline room.
struct School {
  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
  School() {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    auto content = engine::ContentLibrary::LoadDirectory(LANTERNS_CONTENT, errors);
    lanterns::SessionOptions o;
    o.memoryPrefs = true;
    session = std::make_unique<lanterns::Session>(o, content, out, err);
    session->Step();
    lanterns::Interpreter interp(*session, out, err);
    std::vector<std::string> parseErrors;
    interp.Run(lanterns::ParseScript("solo\nseconds 1\n", "bench", 1, parseErrors));
    session->world(1).input().SetScreenSize(1280, 720);
    session->Step();
  }
  engine::World& world() { return session->world(1); }
};

School& TheSchool() {
  static School s;
  return s;
}

std::unique_ptr<lanterns::Presenter>& ThePresenter() {
  static std::unique_ptr<lanterns::Presenter> p = [] {
    engine::gl::WindowOptions o;
    o.visible = false;
    o.vsync = false;
    std::string why;
    auto made = lanterns::Presenter::Create(o, why);
    if (!made) std::cerr << "render_bench: " << why << "\n";
    else made->SetContentFolder(LANTERNS_CONTENT);  // the level's textures, as in play
    return made;
  }();
  return p;
}

void BM_SchoolFrameDrawn(benchmark::State& state) {
  auto& p = ThePresenter();
  if (!p) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  engine::World& w = TheSchool().world();
  for (auto _ : state) {
    p->Render(w);
    p->Finish();  // count the driver's work, not only the queueing of it
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = p->renderer().stats().drawCalls;
  state.counters["shapes"] = p->renderer().stats().instances;
}
BENCHMARK(BM_SchoolFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SchoolDrawListsBuilt(benchmark::State& state) {
  engine::World& w = TheSchool().world();
  for (auto _ : state) {
    engine::SceneFrame s = engine::BuildSceneFrame(w, 1280, 720);
    engine::UiFrame u = engine::BuildUiFrame(w);
    benchmark::DoNotOptimize(s.instances.data());
    benchmark::DoNotOptimize(u.items.data());
  }
}
BENCHMARK(BM_SchoolDrawListsBuilt)->Unit(benchmark::kMicrosecond);

void BM_SchoolSimulationFrame(benchmark::State& state) {
  School& s = TheSchool();
  for (auto _ : state) s.session->Step();
}
BENCHMARK(BM_SchoolSimulationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
