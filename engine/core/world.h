#pragma once
// A World is one running client: its objects, scenes, clock, random source, input, preference
// store, log, systems (physics, navigation, room service) and per-client shared values.
// The caller steps it frame by frame with an explicit frame time.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine_scheduler.h"
#include "engine/core/game_object.h"
#include "engine/core/invoke_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world_system.h"
#include "engine/input/input.h"

namespace engine {

class ContentLibrary;
class Template;

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
};

enum class LoadSceneMode { Single, Additive };

/// What a world needs of its content to load scenes (the content library supplies it).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// The scene by name, or by build index when `name` is empty; false when it is not there.
  virtual bool FindScene(int buildIndex, const std::string& name, SceneInfo& out) const = 0;
  /// Creates the scene's objects in `world`; false with a message when the scene is unknown.
  virtual bool InstantiateScene(World& world, const SceneInfo& scene, std::string& error) const = 0;
};

struct WorldOptions {
  std::uint64_t seed = 1;
  /// Shown in log echoes and dumps ("client 1").
  std::string label = "world";
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Runs one frame of `dt` seconds of real time (steps 1-7).
  void Step(float dt);
  /// Runs frames of `dt` until `seconds` of real time have passed.
  void StepSeconds(float seconds, float dt = 1.f / 60.f);

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Copies a template into the scene; Awake and OnEnable ran when it returns. The copy is
  /// named after the template followed by "(Clone)".
  GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tpl, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  /// Destroys an object (with its children) or a component at the end of the frame, or after
  /// `delay` seconds of game time.
  void Destroy(Object* target, float delay = 0.f);
  void Destroy(const Handle<GameObject>& h, float delay = 0.f) { Destroy(h.get(), delay); }
  /// Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject* go);

  // Lookups: active objects only, in creation order.
  /// By name, or by a path "Root/Child/Leaf".
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : ComponentsOfType<T>())
      if (!c->destroyPending_ && (includeInactive || c->isActiveAndEnabled())) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : ComponentsOfType<T>())
      if (!c->destroyPending_ && (includeInactive || c->isActiveAndEnabled())) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// Every live object, active or not, in creation order.
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;
  const std::vector<Component*>& AllComponents() const { return components_; }
  /// Every component that is a T (each one can be cast to it), in creation order, active or
  /// not, those whose destroy is pending included; kept per type and brought up to date
  /// incrementally while components are only added. Valid until the next lookup or destroy.
  template <class T> const std::vector<Component*>& ComponentsOfType() const {
    TypeIndexEntry& e = typeIndex_[std::type_index(typeid(T))];
    if (e.epoch != componentsEpoch_) {
      e.items.clear();
      e.scanned = 0;
      e.epoch = componentsEpoch_;
    }
    for (; e.scanned < components_.size(); ++e.scanned)
      if (Component* c = components_[e.scanned]; c && ComponentCast<T>(c)) e.items.push_back(c);
    return e.items;
  }

  /// Per-world value of type T, made on first use: where the game keeps what it calls statics.
  template <class T> T& Shared() {
    auto it = shared_.find(std::type_index(typeid(T)));
    if (it == shared_.end()) it = shared_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
    return *std::static_pointer_cast<T>(it->second);
  }
  template <class T> bool HasShared() const { return shared_.count(std::type_index(typeid(T))) != 0; }

  // Systems.
  template <class T, class... Args> T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    AddSystem(std::move(s));
    return ref;
  }
  void AddSystem(std::unique_ptr<WorldSystem> s);
  template <class T> T* GetSystem() const {
    // Asked for every frame by many components: remembered per type until a system is added.
    auto [it, fresh] = systemCache_.try_emplace(&typeid(T), nullptr);
    if (fresh) {
      for (auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get()); t && !it->second) it->second = t;
      for (auto& s : newSystems_)
        if (auto* t = dynamic_cast<T*>(s.get()); t && !it->second) it->second = t;
    }
    return static_cast<T*>(it->second);
  }
  // Scenes.
  /// Defined with the content library (engine/content), as are the Instantiate functions.
  void SetContent(std::shared_ptr<const ContentLibrary> content);
  const ContentLibrary* content() const { return content_.get(); }
  /// Loads a scene by build index at the end of this frame.
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads over several frames; progress runs 0 to 0.9, then to 1 once activation is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  const SceneInfo& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return !loads_.empty(); }
  using SceneLoadedHandler = std::function<void(const SceneInfo&, LoadSceneMode)>;
  /// Subscribes to the scene-loaded event; returns a token for Unsubscribe.
  int OnSceneLoaded(SceneLoadedHandler h);
  void UnsubscribeSceneLoaded(int token);

  /// Bumps whenever an object changes parent (what a collider's rigid body is may change then).
  unsigned long hierarchyVersion() const { return hierarchyVersion_; }
  void NoteHierarchyChange() {
    ++hierarchyVersion_;
    ++structureVersion_;
  }
  /// Bumps whenever objects change parent or components come or go (or are marked for
  /// destruction): what a lookup up or down the hierarchy finds may change only then.
  unsigned long structureVersion() const { return structureVersion_; }

  // Layers.
  /// Layer number by name (-1 when unnamed); built-in names plus the content's.
  int NameToLayer(std::string_view name) const;
  std::string LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);

  // Application.
  /// Runs quit callbacks and systems' OnQuit, flushes preferences; the loop should end.
  void Quit();
  bool quitRequested() const { return quit_; }
  void SendApplicationPause(bool paused);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  const Log& log() const { return log_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Preferences& prefs() { return prefs_; }
  CoroutineScheduler& coroutines() { return coroutines_; }
  InvokeScheduler& invokes() { return invokes_; }
  const std::string& label() const { return options_.label; }
  /// The seed the world was made with (its random source started from it).
  std::uint64_t seed() const { return options_.seed; }

 private:
  friend class GameObject;
  friend class Component;
  struct PendingLoad {
    SceneInfo scene;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool async;
  };
  void RegisterObject(GameObject* go);
  void RegisterComponent(Component* c);
  void RunStarts();
  void RunDestroys(bool all);
  void DestroyNow(GameObject* go);
  /// Destroys every root object that `doomed` picks, again for roots the callbacks make, within a bound.
  template <class Pred> void DestroyRoots(Pred doomed, const char* what);
  void DestroyComponentNow(Component* c);
  void Compact();
  void AdvanceLoad();
  void FinishLoad(PendingLoad load);
  std::shared_ptr<AsyncOperation> QueueLoad(SceneInfo info, LoadSceneMode mode, bool async);
  bool ResolveScene(int index, const std::string& name, SceneInfo& out);
  /// Active objects with the tag, from an index kept per tag.
  const std::vector<GameObject*>& ObjectsWithTag(std::string_view tag) const;
  /// Runs `call` on the live components of one per-frame list, dropping those that turn out not
  /// to override it.
  template <class F> void RunCallbackList(std::vector<Component*>& list, unsigned char bit, F&& call);
  void RebuildCallbackLists();

  WorldOptions options_;
  Time time_;
  Random random_;
  Log log_;
  Input input_;
  Preferences prefs_;
  CoroutineScheduler coroutines_;
  InvokeScheduler invokes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // Components that may do something in FixedUpdate, Update, LateUpdate, in creation order.
  std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
  std::vector<Handle<Component>> startQueue_;
  struct DelayedDestroy { Handle<Object> target; double due; };
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<std::unique_ptr<WorldSystem>> newSystems_;  // added mid-frame, join at the next frame
  void MergeNewSystems();
  std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
  // By the address of the type's info (hashing its name costs more than the lookup saves); a
  // type with two such records would only be remembered twice.
  mutable std::unordered_map<const std::type_info*, WorldSystem*> systemCache_;
  // Indexes by type and by tag. An epoch bump (something removed or retagged) empties them;
  // additions are picked up by scanning only what is new.
  struct TypeIndexEntry {
    unsigned long epoch = ~0ul;
    std::size_t scanned = 0;
    std::vector<Component*> items;
  };
  struct TagIndexEntry {
    unsigned long epoch = ~0ul;
    std::size_t scanned = 0;
    std::vector<GameObject*> items;
  };
  mutable std::unordered_map<std::type_index, TypeIndexEntry> typeIndex_;
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, TagIndexEntry, TagHash, std::equal_to<>> tagIndex_;
  unsigned long componentsEpoch_ = 0;
  unsigned long visitEpoch_ = 0;  // walks over subtrees mark the objects they reach with it
  unsigned long hierarchyVersion_ = 0;
  unsigned long structureVersion_ = 0;
  unsigned long objectsEpoch_ = 0;
  std::shared_ptr<const ContentLibrary> content_;
  std::unique_ptr<SceneSource> scenes_;  // reads content_; set with it
  SceneInfo activeScene_;
  std::deque<PendingLoad> loads_;  // in the order asked; additive loads all happen
  std::vector<std::pair<int, SceneLoadedHandler>> sceneLoaded_;
  int nextToken_ = 1;
  std::string layerNames_[32];
  bool quit_ = false;
  bool compactNeeded_ = false;
  double accumulator_ = 0.0;
};

}  // namespace engine
