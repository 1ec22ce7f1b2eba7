// What drawing the school costs at 1280 x 720: whole frames through the GL driver (frames per
// second, under Mesa's software renderer on a machine without a GPU), the CPU time of building
// the frame's draw lists, and the four worlds' simulation time per frame beside them.
// The room holds four players, each with a lit flame in hand, seen by client 1 down the
// corridor; the frame is drawn at each graphics quality level (0 Low, 1 Medium, 2 High, the
// default), and once more at High with a fragment shader that only writes its colour: the
// fill-rate floor the real frame is held against.
// Needs a display: run it under xvfb-run -s "-screen 0 1280x720x24" (pin it with taskset and
// LP_NUM_THREADS to measure on a set number of cores).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "apps/lanterns/desktop/presenter.h"
#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/render/render_quality.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"
#include "game/game_types.h"

namespace {

/// Four clients in one room; the others walk ahead of client 1, and everyone lights a flame.
constexpr const char* kFourPlayers = R"(
@1 pref set chosenSkin1 int 0
@2 pref set chosenSkin1 int 1
@3 pref set chosenSkin1 int 2
@4 pref set chosenSkin1 int 3
)";

std::string FourPlayersScript() {
  std::string s = kFourPlayers;
  for (int k = 1; k <= 4; ++k) {
    std::string at = "@" + std::to_string(k) + " ";
    // Slot 0 a torch (client 3 a lighter), slot 1 the lighter that lights it.
    s += at + "pref set SlotItemID0 int " + (k == 3 ? "8" : "6") + "\n" + at + "pref set SlotAmount0 int 1\n" + at +
         "pref set SlotTimeLeft0 int 600\n" + at + "pref set SlotItemID1 int 8\n" + at + "pref set SlotAmount1 int 1\n" +
         at + "pref set SlotTimeLeft1 int 600\n";
  }
  for (int k = 1; k <= 4; ++k) s += "@" + std::to_string(k) + " scene Menu\n";
  for (int k = 1; k <= 4; ++k) s += "@" + std::to_string(k) + " quick\n";
  s += "seconds 3\n@2 joystick 0 1\n@3 joystick 0 1\n@4 joystick 0 1\nseconds 2.5\n"
       "@2 joystick 0 0\n@3 joystick 0 0\n@4 joystick 0 0\n";
  for (const char* step : {"click BagButton", "click Slot0", "click EquipButton", "click CloseButton"}) {
    for (int k = 1; k <= 4; ++k) s += "@" + std::to_string(k) + " " + step + "\n";
    s += "frames 3\n";
  }
  return s + "seconds 1\n";
}

struct School {
  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
  School() {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    auto content = engine::ContentLibrary::LoadDirectory(LANTERNS_CONTENT, errors);
    lanterns::SessionOptions o;
    o.clients = 4;
    // Each client its own profile (its own account), in a folder of its own for this run.
    char folder[] = "/tmp/render_bench_XXXXXX";
    if (mkdtemp(folder)) o.profileDir = folder;
    session = std::make_unique<lanterns::Session>(o, content, out, err);
    for (int k = 1; k <= 4; ++k) session->world(k).input().SetScreenSize(1280, 720);
    session->Step();
    lanterns::Interpreter interp(*session, out, err);
    std::vector<std::string> parseErrors;
    if (interp.Run(lanterns::ParseScript(FourPlayersScript(), "bench", 4, parseErrors)) != lanterns::kExitOk)
      std::cerr << "render_bench: the four players' script failed:\n" << err.str() << out.str();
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

/// Whole frames at quality level range(0); range(1) 1 draws the fill-rate floor instead.
void BM_SchoolFrameDrawn(benchmark::State& state) {
  auto& p = ThePresenter();
  if (!p) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  engine::World& w = TheSchool().world();
  p->set_fixedQuality(engine::QualityForLevel(static_cast<int>(state.range(0))));
  p->renderer().SetFillProbe(state.range(1) != 0);
  for (auto _ : state) {
    p->Render(w);
    p->Finish();  // count the driver's work, not only the queueing of it
  }
  p->renderer().SetFillProbe(false);
  p->set_fixedQuality(std::nullopt);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = p->renderer().stats().drawCalls;
  state.counters["shapes"] = p->renderer().stats().instances;
  state.counters["lights"] = p->renderer().stats().lights;
  state.counters["scene_px"] = p->renderer().stats().sceneWidth * p->renderer().stats().sceneHeight;
}
BENCHMARK(BM_SchoolFrameDrawn)
    ->ArgNames({"quality", "fill_floor"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
