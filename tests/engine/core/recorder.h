#pragma once
// Test components and systems that write every callback they get into their world's trace.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace lanterns::test {

/// What happened in one world, in order ("door.Update", "sys.EndOfFrame").
struct Trace {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
  /// Events since the last call (and forgets them).
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

/// Records its life-cycle callbacks as "<label>.<Callback>". Hooks let a test act inside them.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  std::string label;
  std::function<void(Recorder&)> onAwake, onStart, onFixedUpdate, onUpdate, onLateUpdate, onTick;
  /// When set, life-cycle callbacks are not written (only what a test adds itself).
  bool quiet = false;
  int ticks = 0;
  float lastDeltaTime = -1.f;

  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Hook("Start", onStart); }
  void FixedUpdate() override { Hook("FixedUpdate", onFixedUpdate); }
  void Update() override {
    lastDeltaTime = world().time().deltaTime;
    Hook("Update", onUpdate);
  }
  void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  /// Callable by name (invokes).
  void Tick() {
    ++ticks;
    Hook("Tick", onTick);
  }

  void Add(const std::string& what) { world().Shared<Trace>().Add(label + "." + what); }
  static void Register(engine::TypeBuilder<Recorder>& t) { t.method<&Recorder::Tick>("Tick"); }

 private:
  void Note(const char* what) {
    if (!quiet) Add(what);
  }
  void Hook(const char* what, const std::function<void(Recorder&)>& f) {
    Note(what);
    if (f) f(*this);
  }
};

/// Records the frame loop's system hooks as "sys.<Hook>".
class RecorderSystem : public engine::WorldSystem {
 public:
  explicit RecorderSystem(engine::World& w) : world_(w) {}
  void OnFrameStart() override { Add("FrameStart"); }
  void OnFixedStep(float) override { Add("FixedStep"); }
  void OnNetworkDispatch() override { Add("NetworkDispatch"); }
  void OnAfterUpdate() override { Add("AfterUpdate"); }
  void OnNetworkFlush() override { Add("NetworkFlush"); }
  void OnEndOfFrame() override { Add("EndOfFrame"); }
  void OnSceneLoaded(const engine::SceneInfo&) override { Add("SceneLoaded"); }
  void OnQuit() override { Add("Quit"); }

 private:
  void Add(const char* what) { world_.Shared<Trace>().Add(std::string("sys.") + what); }
  engine::World& world_;
};

/// Registers the test component types once per process.
/// AddRecorder setup for a recorder that only writes what the test adds.
inline void Quiet(Recorder& r) { r.quiet = true; }

inline void RegisterRecorderTypes() {
  static std::once_flag once;
  std::call_once(once, [] { engine::TypeRegistry::Global().Add<Recorder>("Test.Recorder"); });
}

/// A new object named `label` with a Recorder labelled the same; `setup` runs before Awake.
inline Recorder* AddRecorder(engine::World& w, const std::string& label,
                             const std::function<void(Recorder&)>& setup = nullptr,
                             engine::Transform* parent = nullptr) {
  RegisterRecorderTypes();
  engine::GameObject* go = w.CreateObject(label, parent);
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>(label);
  if (setup) setup(*r);
  go->SetActive(true);
  return r;
}

}  // namespace lanterns::test
