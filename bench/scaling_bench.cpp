// Mass operations at 10^3, 10^4 and 10^5: each must grow linearly (or n log n), not with n^2.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;
using engine::World;

// A plain component to own the pending work; Ping is the name given to InvokeRepeating.
class Waiter : public engine::Component {
 public:
  void Ping() {}
};

// The wait is far longer than the single short step these benchmarks run, so each sequence is
// still pending when its parent is ended.
engine::Coroutine WaitLong() { co_await engine::WaitForSeconds(1000.f); }

enum class Owned { Sequence, Invoke };

// A parent with N children that each run a sequence or a repeating invoke.
GameObject* ParentOfBusyChildren(World& w, int n, Owned what) {
  GameObject* parent = w.CreateObject("parent");
  for (int i = 0; i < n; ++i) {
    auto* c = w.CreateObject("child", parent->transform())->AddComponent<Waiter>();
    // Either way every child owns exactly one pending item, so n is both the number of children
    // and the amount of work to cancel.
    if (what == Owned::Sequence) c->StartCoroutine(WaitLong());
    else c->InvokeRepeating("Ping", 1000.f, 1.f);
  }
  return parent;
}

// What picks the kind of pending work and Destroy picks how the parent is ended. Each pairing
// needs its own registration below.
template <Owned What, bool Destroy>
void BM_EndParentOfBusyChildren(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // An ended parent cannot be used again, so each iteration builds a new world with the clock
    // stopped.
    state.PauseTiming();
    auto w = std::make_unique<World>();
    GameObject* parent = ParentOfBusyChildren(*w, n, What);
    state.ResumeTiming();
    if (Destroy) {
      w->Destroy(parent);
      // The step is timed along with Destroy, so that work put off until the frame runs is counted
      // too.
      w->Step(1.f / 60.f);
    } else {
      // Deactivation is timed by itself, with no step after it.
      parent->SetActive(false);
    }
    state.PauseTiming();
    // Tearing down the world also grows with n, so it happens with the clock stopped. The clock
    // has to be running again before the next iteration pauses it.
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EndParentOfBusyChildren<Owned::Sequence, false>)->Name("DeactivateParent/sequences")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndParentOfBusyChildren<Owned::Invoke, false>)->Name("DeactivateParent/invokes")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndParentOfBusyChildren<Owned::Sequence, true>)->Name("DestroyParent/sequences")
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N children destroyed one by one in one frame.
void BM_DestroyChildrenOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    GameObject* parent = w->CreateObject("parent");
    std::vector<GameObject*> kids;
    for (int i = 0; i < n; ++i) kids.push_back(w->CreateObject("child", parent->transform()));
    state.ResumeTiming();
    // The parent stays alive, so the children leave it one at a time, in the order they were
    // created. That is a different load from destroying the parent with all of them at once.
    for (GameObject* k : kids) w->Destroy(k);
    w->Step(1.f / 60.f);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyChildrenOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N static boxes in the physics world, then all removed.
void BM_RemoveStaticColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < n; ++i) {
      GameObject* go = w->CreateObject("box");
      // The boxes lie on a grid 300 wide with a spacing of 2: box 301 lands at (2, 0, 2).
      go->transform()->set_position({static_cast<float>(i % 300) * 2.f, 0, static_cast<float>(i / 300) * 2.f});
      go->AddComponent<engine::BoxCollider>();
      boxes.push_back(go);
    }
    w->Step(0.02f);  // built into the simulation
    state.ResumeTiming();
    for (GameObject* b : boxes) w->Destroy(b);
    // The step belongs to the measurement, so that removal from the simulation is counted and not
    // just the request to destroy.
    w->Step(0.02f);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveStaticColliders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A touch over a list of N sibling rows: each row's draw order is its sibling index.
void BM_UiTouchOverRows(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w;
  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  for (int i = 0; i < n; ++i) {
    GameObject* row = w.CreateObject("row", canvas->transform());
    auto* rt = row->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    // The rows share 20 bands of height 30, so they pile up as n grows. A touch at y = 100 falls
    // in the band from 90 to 120, where i % 20 is 3: with 1,000 rows, 50 lie under it.
    rt->anchoredPosition = {0, static_cast<float>(i % 20) * 30.f};
    rt->sizeDelta = {400, 30};
    row->AddComponent<engine::Image>();
  }
  // The router is made before the first step and kept, so creating it is not part of the timing.
  auto& router = engine::PointerRouter::Ensure(w);
  w.Step(1.f / 60.f);
  for (auto _ : state) {
    state.PauseTiming();
    w.Step(1.f / 60.f);  // a new frame: the targets are gathered again
    state.ResumeTiming();
    benchmark::DoNotOptimize(router.Raycast({100, 100}));
  }
}
BENCHMARK(BM_UiTouchOverRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A chain N deep: moving the root, then reading the leaf's pose, every step.
void BM_DeepChainPoseRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w;
  engine::Transform* root = w.CreateObject("root")->transform();
  engine::Transform* t = root;
  for (int i = 0; i < n; ++i) {
    t = w.CreateObject("link", t)->transform();
    // Each link sits 0.01 above its parent, so with 1,000 links the leaf is 10 above the root and
    // its pose depends on the whole chain.
    t->set_localPosition({0, 0.01f, 0});
  }
  float x = 0;
  for (auto _ : state) {
    // x grows on every pass, so the root really moves each time and a pose kept from the last pass
    // would be out of date.
    root->set_position({x += 0.001f, 0, 0});
    benchmark::DoNotOptimize(t->position());
    benchmark::DoNotOptimize(t->rotation());
  }
}
BENCHMARK(BM_DeepChainPoseRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Activating a chain N deep.
void BM_DeepChainActivate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w;
  GameObject* root = w.CreateObject("root");
  engine::Transform* t = root->transform();
  // t always holds the newest link, so each object becomes the child of the one before it and the
  // depth equals n.
  for (int i = 0; i < n; ++i) t = w.CreateObject("link", t)->transform();
  for (auto _ : state) {
    // Both directions are timed, so one iteration covers two walks down the chain. It ends active,
    // as it began, which leaves the next iteration the same work.
    root->SetActive(false);
    root->SetActive(true);
  }
}
BENCHMARK(BM_DeepChainActivate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
