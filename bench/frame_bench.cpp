// What one frame of a match costs next to the libraries' own floor in that very frame: the
// shipped school, N clients (1 to 4) in one room with the joysticks held, stepped through the app
// library. The floor is what Bullet and DetourCrowd spend inside the frame on the same worlds and
// bodies the engine keeps: Bullet's step (less the engine's own trigger tests, which run in its
// near phase) and the crowd update, timed where the engine calls them (the link wraps both
// calls; see CMakeLists.txt). engine = frame - floor; ratio = frame / floor. The second argument 1
// runs the match with trigger overlaps read from contact manifolds, the engine's former way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

#include <DetourCrowd.h>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/physics_world.h"
#include "game/game_types.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Time spent in the libraries since the last reset, gathered by the wrapped calls below. The
/// engine's trigger tests are timed one in kTriggerSample (reading the clock twice for each would
/// cost more than many of them) and counted all.
struct LibraryTime {
  Clock::duration bullet{}, crowd{}, sampledTriggerTests{};
  long triggerTests = 0, sampledTriggers = 0;
  double clockUs = 0;  // what reading the clock twice costs, taken off each sample
  double TriggerTestsUs() const {
    if (!sampledTriggers) return 0;
    const double each = std::chrono::duration<double, std::micro>(sampledTriggerTests).count() /
                        static_cast<double>(sampledTriggers);
    return std::max(0.0, each - clockUs) * static_cast<double>(triggerTests);
  }
  void Reset() {
    const double c = clockUs;
    *this = {};
    clockUs = c;
  }
};
constexpr long kTriggerSample = 32;
LibraryTime gLibrary;

}  // namespace

// The linker sends the engine's calls of these two library functions here (-Wl,--wrap).
extern "C" {
int __real__ZN23btDiscreteDynamicsWorld14stepSimulationEfif(btDiscreteDynamicsWorld*, float, int, float);
int __wrap__ZN23btDiscreteDynamicsWorld14stepSimulationEfif(btDiscreteDynamicsWorld* w, float dt, int sub, float fixed) {
  auto t0 = Clock::now();
  int n = __real__ZN23btDiscreteDynamicsWorld14stepSimulationEfif(w, dt, sub, fixed);
  gLibrary.bullet += Clock::now() - t0;
  return n;
}
void __real__ZN7dtCrowd6updateEfP21dtCrowdAgentDebugInfo(dtCrowd*, float, dtCrowdAgentDebugInfo*);
void __wrap__ZN7dtCrowd6updateEfP21dtCrowdAgentDebugInfo(dtCrowd* c, float dt, dtCrowdAgentDebugInfo* debug) {
  auto t0 = Clock::now();
  __real__ZN7dtCrowd6updateEfP21dtCrowdAgentDebugInfo(c, dt, debug);
  gLibrary.crowd += Clock::now() - t0;
}
}

namespace {

// The engine's near callback, timed where a pair has a trigger on one side: those tests are the
// engine's work done inside Bullet's step.
btNearCallback gEngineNear = nullptr;
void TimedNear(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
    gEngineNear(pair, d, info);
    return;
  }
  if (gLibrary.triggerTests++ % kTriggerSample != 0) {
    gEngineNear(pair, d, info);
    return;
  }
  auto t0 = Clock::now();
  gEngineNear(pair, d, info);
  gLibrary.sampledTriggerTests += Clock::now() - t0;
  ++gLibrary.sampledTriggers;
}

/// N clients in one room on the school level, each walking with its joystick held.
struct Match {
  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
  Match(int clients, bool triggersFromContacts) {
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
    for (engine::World* w : session->worlds())
      if (auto* pw = engine::PhysicsWorld::Find(*w)) {
        pw->ReadTriggersFromContacts(triggersFromContacts);
        auto& d = pw->impl().dispatcher;
        if (d.getNearCallback() != &TimedNear) {
          gEngineNear = d.getNearCallback();
          d.setNearCallback(&TimedNear);
        }
      }
  }
};

Match& TheMatch(int clients, bool triggersFromContacts) {
  static std::unique_ptr<Match> matches[5][2];
  auto& m = matches[clients][triggersFromContacts];
  if (!m) m = std::make_unique<Match>(clients, triggersFromContacts);
  return *m;
}

double Us(Clock::duration d, double n) { return std::chrono::duration<double, std::micro>(d).count() / n; }

// One frame of the match per iteration, with the libraries' share of that frame beside it.
void BM_MatchFrame(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  Match& m = TheMatch(clients, state.range(1) != 0);
  Clock::duration inFrame{};
  if (gLibrary.clockUs == 0) {
    Clock::duration pairs{};
    for (int i = 0; i < 10000; ++i) {
      auto t0 = Clock::now();
      pairs += Clock::now() - t0;
    }
    gLibrary.clockUs = std::chrono::duration<double, std::micro>(pairs).count() / 10000;
  }
  gLibrary.Reset();
  for (auto _ : state) {
    auto t0 = Clock::now();
    m.session->Step();
    inFrame += Clock::now() - t0;
  }
  const double n = static_cast<double>(state.iterations());
  const double frameUs = Us(inFrame, n);
  const double triggerUs = gLibrary.TriggerTestsUs() / n;
  const double bulletUs = Us(gLibrary.bullet, n) - triggerUs;
  const double crowdUs = Us(gLibrary.crowd, n);
  const double floorUs = bulletUs + crowdUs;
  state.counters["frame_us"] = frameUs;
  state.counters["floor_us"] = floorUs;
  state.counters["bullet_us"] = bulletUs;
  state.counters["crowd_us"] = crowdUs;
  state.counters["engine_us"] = frameUs - floorUs;
  state.counters["trigger_tests_us"] = triggerUs;
  state.counters["trigger_pairs"] = static_cast<double>(gLibrary.triggerTests) / n;
  state.counters["ratio"] = frameUs / floorUs;
  state.counters["world_us"] = frameUs / clients;  // each world's share of the room's frame
  state.counters["x_real_time"] = 1e6 / 60.0 / frameUs;
}
BENCHMARK(BM_MatchFrame)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
