/*
 * Owns the objects, components and systems of one world and drives them frame by frame. Step
 * advances the clocks and then runs starts, fixed steps, updates, late updates, destroys and scene
 * loads in a set order, with the systems called between them. Destroying and scene loading are
 * queued by their request calls and carried out near the end of the frame. Freed entries leave
 * null slots in the object and component lists, which Compact closes later, so loops that run
 * callbacks go by index and skip nulls. Epoch counters tell cached lookups when those lists have
 * changed.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {
// Only the first six slots are given, so the other 26 are null pointers.
const char* kBuiltinLayers[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}

// The seed is read from options_, not from the parameter, which has already been moved from by
// then.
World::World(WorldOptions options)
    : options_(std::move(options)), random_(options_.seed), prefs_(log_), coroutines_(*this), invokes_(*this) {
  log_.SetFrameSource(&time_.frameCount);
  // A null slot must become an empty string here, since a std::string cannot be built from a null
  // pointer.
  for (int i = 0; i < 32; ++i) layerNames_[i] = kBuiltinLayers[i] ? kBuiltinLayers[i] : "";
}

World::~World() {
  // Objects go first, with their callbacks, while the systems they talk to still exist.
  DestroyRoots([](GameObject*) { return true; }, "the world's teardown");
  // What is left is freed while the systems still exist. With components_ empty, the rebuild below
  // just empties the three callback lists, so they keep no pointer to a freed component.
  objects_.clear();
  components_.clear();
  ++componentsEpoch_;
  ++objectsEpoch_;
  RebuildCallbackLists();
  systems_.clear();
  newSystems_.clear();
  // A world that ends without Quit still keeps what the player changed.
  prefs_.Save();
}

// The system waits in newSystems_ until the next merge. Adding it straight to systems_ could
// reallocate or reorder that vector while a frame is looping over it.
void World::AddSystem(std::unique_ptr<WorldSystem> s) {
  newSystems_.push_back(std::move(s));
  systemCache_.clear();
}

// The sort is stable, so systems with equal order() run in the order they were added.
void World::MergeNewSystems() {
  if (newSystems_.empty()) return;
  for (auto& s : newSystems_) systems_.push_back(std::move(s));
  newSystems_.clear();
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() < b->order(); });
}

// Calls one callback on each component that has started, is enabled and is active. A component
// whose `bit` is set after the call leaves the list and costs nothing in later frames.
template <class F> void World::RunCallbackList(std::vector<Component*>& list, unsigned char bit, F&& call) {
  // Index loop: callbacks may create components (appended, not yet started). Destroys are
  // deferred, so every entry stays valid until the end of the frame.
  bool drop = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->enableCalled_ || !c->gameObject_->activeInHierarchy_) continue;
    call(*c);
    // The slot is only nulled here. Erasing it inside the loop would shift the next component into
    // slot i, and it would miss its call this frame.
    if (c->defaultCallbacks_ & bit) {
      list[i] = nullptr;
      drop = true;
    }
  }
  if (drop) std::erase(list, nullptr);
}

// Refills the lists from components_, in its order, leaving out components already known to need
// no call. Expects components_ to hold no nulls, so Compact erases them first.
void World::RebuildCallbackLists() {
  fixedUpdates_.clear();
  updates_.clear();
  lateUpdates_.clear();
  for (Component* c : components_) {
    if (!(c->defaultCallbacks_ & Component::kFixedUpdateBit)) fixedUpdates_.push_back(c);
    if (!(c->defaultCallbacks_ & Component::kUpdateBit)) updates_.push_back(c);
    if (!(c->defaultCallbacks_ & Component::kLateUpdateBit)) lateUpdates_.push_back(c);
  }
}

// Runs one whole frame. A bad `dt` counts as 0: the frame still runs, but the clocks stand still.
void World::Step(float dt) {
  // A NaN or infinite frame time would poison every clock and the fixed-step accumulator for good.
  if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  time_.realtimeSinceStartup += dt;

  // Merged before the first loop over systems_, so a system added during the last frame takes part
  // in this one from OnFrameStart on.
  MergeNewSystems();

  // 1. Input.
  input_.ApplyFrame();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();

  // 2. Start for what is new.
  RunStarts();

  // 3. Fixed steps.
  accumulator_ += time_.deltaTime;
  // Unused time carries over to the next frame. With a step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01 in the accumulator.
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  // The small tolerance lets a step run when rounding has left the accumulator a hair short of it;
  // without it that step would slip to the next frame.
  while (accumulator_ + 1e-9 >= fixed && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    // Code called in a fixed step reads the step length from deltaTime. The frame's own value is
    // put back after the loop, before Update needs it.
    time_.deltaTime = time_.fixedDeltaTime;
    RunCallbackList(fixedUpdates_, Component::kFixedUpdateBit, [](Component& c) { c.FixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(time_.fixedDeltaTime);
    time_.fixedTime += fixed;
    accumulator_ -= fixed;
    ++steps;
  }
  // Keeps only the part of a step. With a step of 0.02 and a cap of 8, a frame of 0.25 runs 0.16
  // worth of steps; of the 0.09 left, 0.01 stays and four steps are dropped.
  if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, fixed);  // backlog over the cap is dropped
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;

  // 4. Room service.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnNetworkDispatch();

  // 5. Update, invokes, timed sequences.
  RunStarts();
  // The RunStarts just before this covers components made during the fixed steps or the network
  // dispatch, so they get Start before their first Update.
  RunCallbackList(updates_, Component::kUpdateBit, [](Component& c) { c.Update(); });
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate();
  invokes_.RunDue();
  coroutines_.ResumeUpdate();

  // 6. LateUpdate, streams.
  RunCallbackList(lateUpdates_, Component::kLateUpdateBit, [](Component& c) { c.LateUpdate(); });
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnNetworkFlush();

  // 7. End of frame.
  coroutines_.ResumeEndOfFrame();
  // Destroys come before loads, so objects destroyed this frame are gone before a new scene is
  // built.
  RunDestroys(false);
  AdvanceLoad();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();
  prefs_.Tick();
  // Comes last because the destroys and a scene load above may both leave null slots and stale
  // callback entries, which must be gone before the next frame runs the lists.
  Compact();
}

void World::StepSeconds(float seconds, float dt) {
  if (dt <= 0) return;
  int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
  for (int i = 0; i < frames && !quit_; ++i) Step(dt);
}

void World::RunStarts() {
  // Start may create components that join this queue. The size is read again on each turn, so
  // those get their Start in the same pass.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c || c->started_ || !c->enableCalled_ || !c->gameObject_->activeInHierarchy_) continue;
    // Set before the call, so a nested or repeated queue entry cannot run Start twice.
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

// The world owns the object; the returned pointer is borrowed and dies with the object. The new
// object is stamped with the scene that is active now, which is why FinishLoad switches
// activeScene_ before it builds a scene.
GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  raw->scene_ = activeScene_.buildIndex;
  raw->worldIndex_ = objects_.size();
  objects_.push_back(std::move(go));
  if (parent) parent->AppendChild(raw->transform_);
  // Runs after the parent link is made, because being active in the hierarchy depends on the
  // ancestors.
  raw->RefreshActive();
  return raw;
}

// A new component joins all three lists. RunCallbackList drops it from each one where its first
// call shows that it isn't needed.
void World::RegisterComponent(Component* c) {
  c->worldIndex_ = components_.size();
  components_.push_back(c);
  ++structureVersion_;
  fixedUpdates_.push_back(c);
  updates_.push_back(c);
  lateUpdates_.push_back(c);
}

// Only marks and queues; RunDestroys does the work, so pointers held by running callbacks stay
// valid until then. A null target is ignored.
void World::Destroy(Object* target, float delay) {
  if (!target) return;
  if (delay > 0.f) {
    // Due in scaled game time, so a timeScale of 0 holds the destroy back.
    delayedDestroys_.push_back({target, time_.time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->destroyRequested_) return;
    // destroyRequested_ marks the object that was queued, and stops a second entry.
    // destroyPending_ marks everything that will go with it. A child can therefore be pending
    // through its parent and still be requested by itself.
    go->destroyRequested_ = true;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->destroyPending_ = true;
      for (auto& c : g->components_) c->destroyPending_ = true;
      for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
    destroyQueue_.push_back(target);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (dynamic_cast<Transform*>(c)) {
      log_.Error("Destroying the transform of \"" + c->name() + "\" is not allowed; destroy the object instead");
      return;
    }
    if (c->destroyRequested_) return;
    c->destroyRequested_ = true;
    c->destroyPending_ = true;
    ++structureVersion_;
    destroyQueue_.push_back(target);
  } else {
    log_.Error("Destroy: only scene objects and components can be destroyed");
  }
}

// Persistence is kept on roots because a scene swap picks what to destroy root by root. A call on
// a child therefore keeps its whole tree.
void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = go->transform_->root()->gameObject();
  if (root != go) log_.Warning("DontDestroyOnLoad only works for root objects; keeping the root \"" + root->name() + "\"");
  root->persistent_ = true;
}

// Delayed targets that are due move into the queue first, so they go in this same pass. Entries
// whose target has died meanwhile are removed with them.
void World::RunDestroys(bool) {
  for (auto& d : delayedDestroys_)
    if (d.target && d.due <= time_.time) {
      Destroy(d.target.get());
      d.target.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  // Callbacks may queue more destroys, which this loop also reaches. A null handle means the
  // target already went with an earlier entry, such as its parent.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* o = destroyQueue_[i].get();
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
  }
  destroyQueue_.clear();
}

namespace {
// A destroy whose callbacks keep making objects under the dying one stops after this many rounds.
constexpr int kMaxDestroyRounds = 64;

// Every object under the roots (the roots too), parents before children, each once: `firstVisit`
// marks an object and says whether it was unmarked (a mark on the object itself, not a set: a
// set of 10^5 pointers costs a cache miss per object).
template <class FirstVisit>
std::vector<GameObject*> CollectSubtrees(const std::vector<GameObject*>& roots, FirstVisit firstVisit) {
  std::vector<GameObject*> out;
  // Roots and children are pushed in reverse because the stack pops the last one first; this keeps
  // `out` in hierarchy order. A root that also lies under another root is listed once, thanks to
  // the mark.
  std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!firstVisit(g)) continue;
    out.push_back(g);
    const auto& kids = g->transform()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  return out;
}
}  // namespace

// Works in two phases: rounds of callbacks over a subtree that may still change, then the freeing,
// during which the tree is taken as final.
void World::DestroyNow(GameObject* go) {
  // OnDisable and OnDestroy may create objects under a dying one or move objects under it, so
  // the subtree is collected again after each round of callbacks until nothing new appears;
  // everything under the object then goes with it and nothing keeps a pointer to it.
  auto marker = [](unsigned long mark) { return [mark](GameObject* g) { return g->MarkVisited(mark); }; };
  std::vector<GameObject*> called;
  // Objects join a subtree only by being made or re-parented: when the callbacks did neither,
  // nothing new can be under it and the walk to look for newcomers is skipped.
  std::size_t objectsBefore = 0;
  unsigned long hierarchyBefore = 0;
  for (int round = 0;; ++round) {
    if (round > 0 && objects_.size() == objectsBefore && hierarchyVersion_ == hierarchyBefore) break;
    objectsBefore = objects_.size();
    hierarchyBefore = hierarchyVersion_;
    // Objects already called are roots too, so one that a callback moved out of the tree is still
    // searched for newcomers beneath it.
    std::vector<GameObject*> roots{go};
    roots.insert(roots.end(), called.begin(), called.end());
    std::vector<GameObject*> fresh;
    for (GameObject* g : CollectSubtrees(roots, marker(++visitEpoch_)))
      if (!g->destroyCalled_) fresh.push_back(g);
    if (fresh.empty()) break;
    if (round == kMaxDestroyRounds) {
      log_.Error("destroying \"" + go->name() + "\": its callbacks keep creating objects; the rest go without callbacks");
      break;
    }
    for (GameObject* g : fresh) {
      // Marked before any callback runs, so each object is taken up in one round only, and a
      // nested destroy of it finds nothing left to call.
      g->destroyCalled_ = true;
      g->destroyPending_ = true;
      called.push_back(g);
    }
    // The whole round is disabled before any OnDestroy runs. An OnDestroy therefore finds every
    // object of its round already disabled and with its coroutines and invokes stopped.
    for (GameObject* g : fresh)
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        c.destroyPending_ = true;
        coroutines_.StopAll(&c);
        invokes_.Cancel(&c, nullptr);
        if (c.enableCalled_) {
          // Cleared before the call, so OnDisable cannot run a second time if the callback leads
          // back here.
          c.enableCalled_ = false;
          c.OnDisable();
        }
      }
    for (GameObject* g : fresh)
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        if (c.awoken_ && !c.destroyed_ && !ComponentCast<Transform>(&c)) {
          c.destroyed_ = true;
          c.OnDestroy();
        }
      }
  }
  // Free the object, what is under it now, and anything told it was destroyed that moved away.
  std::vector<GameObject*> roots{go};
  roots.insert(roots.end(), called.begin(), called.end());
  const unsigned long doomed = ++visitEpoch_;
  std::vector<GameObject*> all = CollectSubtrees(roots, marker(doomed));
  ++componentsEpoch_;
  ++structureVersion_;
  ++objectsEpoch_;
  // Only a link to a surviving parent needs detaching, so that parent keeps no pointer to a freed
  // child. Links between two doomed objects are simply cleared below.
  for (GameObject* g : all) {
    Transform* p = g->transform_->parent_;
    if (p && p->gameObject()->visitMark_ != doomed) g->transform_->DetachFromParent();
  }
  // Parents come before children in `all`, so walking backwards frees children first. The links
  // are cleared before each object is freed.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      coroutines_.StopAll(c.get());  // objects that joined after the last round
      invokes_.Cancel(c.get(), nullptr);
      if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c.get()) components_[c->worldIndex_] = nullptr;
    }
    g->transform_->children_.clear();
    g->transform_->holes_ = 0;
    g->transform_->parent_ = nullptr;
    std::size_t idx = g->worldIndex_;
    // The slot is nulled, not erased, so the indexes of other objects and any index loop in
    // progress stay right until Compact.
    if (idx < objects_.size() && objects_[idx].get() == g) objects_[idx].reset();
  }
  compactNeeded_ = true;
}

// Destroys at once, without the queue, and looks for matching roots again after each round until
// none are left.
template <class Pred> void World::DestroyRoots(Pred doomed, const char* what) {
  // OnDestroy may make new root objects; they belong to what is being torn down as well.
  for (int round = 0;; ++round) {
    std::vector<GameObject*> roots;
    for (GameObject* root : RootObjects())
      if (doomed(root)) roots.push_back(root);
    if (roots.empty()) return;
    if (round == kMaxDestroyRounds) {
      log_.Error(std::string("objects keep being created during ") + what + "; they are freed without callbacks");
      for (GameObject* root : roots) {
        const unsigned long mark = ++visitEpoch_;
        for (GameObject* g : CollectSubtrees({root}, [mark](GameObject* o) { return o->MarkVisited(mark); }))
          g->destroyCalled_ = true;
        DestroyNow(root);
      }
      return;
    }
    // Destroying one root may run callbacks that free another one in this list; a handle then
    // gives null where a plain pointer would dangle.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
      if (GameObject* g = h.get()) DestroyNow(g);
  }
}

// Same order as for whole objects: timers stop, then OnDisable, then OnDestroy. OnDestroy runs
// only for a component that was awoken.
void World::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject_;
  coroutines_.StopAll(c);
  invokes_.Cancel(c, nullptr);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroyed_) {
    c->destroyed_ = true;
    c->OnDestroy();
  }
  if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) components_[c->worldIndex_] = nullptr;
  ++componentsEpoch_;
  ++structureVersion_;
  auto& v = g->components_;
  // This frees the component, so `c` must not be used after it. The callback lists may still hold
  // the pointer until Compact rebuilds them.
  v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
  compactNeeded_ = true;
}

// Closes the null slots and renumbers worldIndex_ to match the new positions. The epochs go up
// because caches that remember positions or pointers are out of date.
void World::Compact() {
  if (!compactNeeded_) return;
  compactNeeded_ = false;
  ++componentsEpoch_;
  ++objectsEpoch_;
  std::erase_if(objects_, [](auto& p) { return !p; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
  RebuildCallbackLists();  // the lists may hold components freed this frame
}

// Returns the first active match in list order. For "A/B", each active object named A is tried in
// turn until one has an active B under it. A leading slash is dropped, and the first name may
// match at any depth.
GameObject* World::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || !o->activeInHierarchy_ || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform_->Find(path.substr(slash + 1)); t && t->gameObject()->activeInHierarchy_)
      return t->gameObject();
  }
  return nullptr;
}

// Keeps a list per tag and scans only objects added since the last call; a new epoch starts the
// scan over. Inactive objects are included, so callers filter them. The reference points into the
// cache, and a later call for the same tag may change it.
const std::vector<GameObject*>& World::ObjectsWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) it = tagIndex_.emplace(std::string(tag), TagIndexEntry{}).first;
  TagIndexEntry& e = it->second;
  if (e.epoch != objectsEpoch_) {
    e.items.clear();
    e.scanned = 0;
    e.epoch = objectsEpoch_;
  }
  for (; e.scanned < objects_.size(); ++e.scanned)
    if (const auto& o = objects_[e.scanned]; o && o->tag_ == tag) e.items.push_back(o.get());
  return e.items;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (GameObject* o : ObjectsWithTag(tag))
    if (o->activeInHierarchy_) return o;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : ObjectsWithTag(tag))
    if (o->activeInHierarchy_) out.push_back(o);
  return out;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

// Returns a copy, so callers may create or destroy objects while they go through it. The pointers
// themselves can still go stale.
std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->transform_->parent_) out.push_back(o.get());
  return out;
}

// Unnamed slots are skipped, so an empty name gives -1, as does an unknown one.
int World::NameToLayer(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!layerNames_[i].empty() && layerNames_[i] == name) return i;
  return -1;
}

std::string World::LayerToName(int layer) const { return layer >= 0 && layer < 32 ? layerNames_[layer] : ""; }
void World::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) layerNames_[layer] = std::move(name);
}

void World::Quit() {
  if (quit_) return;
  // Set first, so a Quit called from one of the callbacks below returns at once. StepSeconds also
  // stops on it.
  quit_ = true;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
  // Systems added by the quit callbacks get their OnQuit too.
  MergeNewSystems();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnQuit();
  prefs_.Save();
}

// Preferences are saved on pausing only, after the callbacks, so that what they change is kept.
void World::SendApplicationPause(bool paused) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  if (paused) prefs_.Save();
}

// Scenes.

bool World::ResolveScene(int index, const std::string& name, SceneInfo& out) {
  // An empty `name` means the lookup is by build index, and the error text follows the same rule.
  if (!scenes_ || !scenes_->FindScene(index, name, out)) {
    log_.Error(name.empty() ? "Scene with build index " + std::to_string(index) + " is not in the scene table"
                            : "Scene '" + name + "' is not in the scene table");
    return false;
  }
  return true;
}

std::shared_ptr<AsyncOperation> World::QueueLoad(SceneInfo info, LoadSceneMode mode, bool async) {
  // A single-mode load would unload whatever an earlier one brings: those are superseded and say
  // so. Additive loads only add, so each one happens, in order.
  if (mode == LoadSceneMode::Single) {
    for (PendingLoad& p : loads_) {
      log_.Info("scene load of \"" + p.scene.name + "\" superseded by a load of \"" + info.name + "\"");
      p.op->superseded = true;
      // A superseded load is also marked done, so code waiting on it does not wait forever;
      // `superseded` tells the two outcomes apart.
      p.op->isDone = true;
    }
    loads_.clear();
  }
  auto op = std::make_shared<AsyncOperation>();
  loads_.push_back(PendingLoad{std::move(info), mode, op, async});
  return op;
}

void World::LoadScene(int buildIndex, LoadSceneMode mode) {
  SceneInfo info;
  if (ResolveScene(buildIndex, "", info)) QueueLoad(info, mode, false);
}
void World::LoadScene(const std::string& name, LoadSceneMode mode) {
  SceneInfo info;
  if (ResolveScene(-1, name, info)) QueueLoad(info, mode, false);
}
std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  SceneInfo info;
  // A failed lookup still hands back an operation instead of null, so callers may read it without
  // a check. It never enters the queue.
  if (!ResolveScene(buildIndex, "", info)) return std::make_shared<AsyncOperation>(AsyncOperation{1.f, true, true});
  return QueueLoad(info, mode, true);
}
std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  SceneInfo info;
  if (!ResolveScene(-1, name, info)) return std::make_shared<AsyncOperation>(AsyncOperation{1.f, true, true});
  return QueueLoad(info, mode, true);
}

// Loads finish strictly in order: an async load at the front holds back those behind it. From 0,
// its progress goes 0.3, 0.6, 0.9 over three frames, and the fourth activates it if that is
// allowed.
void World::AdvanceLoad() {
  // Loads asked for while these run (by the new scene's Awake) wait for the next frame.
  for (std::size_t n = loads_.size(); n > 0 && !loads_.empty(); --n) {
    PendingLoad& front = loads_.front();
    auto& op = *front.op;
    if (front.async) {
      // Loading takes a few frames: 0.3 a frame up to 0.9, where activation may be held.
      if (op.progress < 0.9f) {
        op.progress = std::min(0.9f, op.progress + 0.3f);
        return;
      }
      if (!op.allowSceneActivation) return;
    }
    // Taken out of the queue before it runs, because the new scene may ask for a single-mode load,
    // which clears loads_ and would destroy this entry while in use.
    PendingLoad load = std::move(front);
    loads_.pop_front();
    FinishLoad(std::move(load));
  }
}

void World::FinishLoad(PendingLoad load) {
  if (load.mode == LoadSceneMode::Single) {
    DestroyRoots([](GameObject* root) { return !root->persistent_; }, "a scene swap");
    // Carries out destroys that were queued during the teardown, then closes the gaps, so the new
    // scene is built on a list without leftovers.
    RunDestroys(true);
    Compact();
  }
  // Objects made by the scene belong to it even in additive mode.
  SceneInfo current = activeScene_;
  activeScene_ = load.scene;
  std::string error;
  // A scene that fails to build is logged, and the load still runs to its end, so the operation is
  // marked done either way.
  if (!scenes_ || !scenes_->InstantiateScene(*this, load.scene, error)) log_.Error(error);
  if (load.mode == LoadSceneMode::Additive) activeScene_ = current;
  load.op->progress = 1.f;
  load.op->isDone = true;
  MergeNewSystems();  // systems the new scene's components made must see its load
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneLoaded(load.scene);
  // Handlers run from a copy because they may subscribe or unsubscribe. One removed during this
  // pass is still called this time.
  auto handlers = sceneLoaded_;
  for (auto& [token, h] : handlers) h(load.scene, load.mode);
  prefs_.Save();
}

// The returned token is the only way to remove the handler later; UnsubscribeSceneLoaded ignores a
// token it doesn't find.
int World::OnSceneLoaded(SceneLoadedHandler h) {
  int token = nextToken_++;
  sceneLoaded_.emplace_back(token, std::move(h));
  return token;
}

void World::UnsubscribeSceneLoaded(int token) {
  std::erase_if(sceneLoaded_, [token](auto& p) { return p.first == token; });
}

}  // namespace engine
