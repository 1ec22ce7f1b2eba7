#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->awoken_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  ++world_->objectsEpoch_;  // the tag index must be gathered again
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    world_->log().Error("layer " + std::to_string(layer) + " is out of range 0-31 on \"" + name_ + "\"");
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  world_->RegisterComponent(raw);
  if (activeInHierarchy_) RunEnableCallbacks(*raw);
  return raw;
}

bool GameObject::persistent() const { return transform_->root()->gameObject()->persistent_; }

void GameObject::OnParentChanged() {
  RefreshDestroyPending();
  RefreshActive();
}

void GameObject::RefreshDestroyPending() {
  // Moved under an object about to be destroyed, it goes with it; moved out from under one, it stays.
  auto pendingOf = [](const GameObject& g) {
    Transform* p = g.transform_->parent();
    return g.destroyRequested_ || g.destroyCalled_ || (p && p->gameObject()->destroyPending_);
  };
  if (pendingOf(*this) == destroyPending_) return;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = pendingOf(*g);
    for (auto& c : g->components_) c->destroyPending_ = c->destroyRequested_ || c->destroyed_ || g->destroyPending_;
    for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
  }
}

void GameObject::RunEnableCallbacks(Component& c) {
  if (c.destroyPending_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && !c.enableCalled_ && activeInHierarchy_ && !c.destroyPending_) {
    c.enableCalled_ = true;
    c.OnEnable();
    if (!c.started_) world_->startQueue_.push_back(&c);
  }
}

void GameObject::RefreshActive() {
  // The whole subtree gets its new state before any callback runs, so an Awake or OnEnable
  // sees its children (and they see their parent) already active. No recursion: hierarchies
  // may be deep.
  std::vector<GameObject*> changed;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Transform* p = g->transform_->parent();
    bool now = g->activeSelf_ && (p ? p->gameObject()->activeInHierarchy_ : true);
    if (now == g->activeInHierarchy_) continue;  // its subtree is unchanged too
    g->activeInHierarchy_ = now;
    changed.push_back(g);
    const auto& kids = g->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  RunActivationCallbacks(changed);
}

void GameObject::ActivateTogether(const std::vector<GameObject*>& objects) {
  std::vector<GameObject*> changed;
  for (GameObject* go : objects) go->activeSelf_ = true;
  std::vector<GameObject*> stack;
  for (GameObject* root : objects) {
    stack.push_back(root);
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      Transform* p = g->transform_->parent();
      bool now = g->activeSelf_ && (p ? p->gameObject()->activeInHierarchy_ : true);
      if (now == g->activeInHierarchy_) continue;
      g->activeInHierarchy_ = now;
      changed.push_back(g);
      const auto& kids = g->transform_->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
  }
  RunActivationCallbacks(changed);
}

void GameObject::RunActivationCallbacks(const std::vector<GameObject*>& changed) {
  // Callbacks may flip any of these objects again; each one acts on the state it finds, so an
  // object re-activated from its own OnDisable ends active with every component enabled.
  for (GameObject* g : changed) {
    auto& comps = g->components_;
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component& c = *comps[i];
      if (g->activeInHierarchy_) {
        g->RunEnableCallbacks(c);
      } else {
        g->world_->coroutines().StopAll(&c);
        if (c.enableCalled_) {
          c.enableCalled_ = false;
          c.OnDisable();
        }
      }
    }
  }
}

}  // namespace engine
