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

void GameObject::OnParentChanged() { RefreshActive(); }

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
  Transform* p = transform_->parent();
  bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
  bool now = activeSelf_ && parentActive;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      RunEnableCallbacks(*components_[i]);
      if (!activeInHierarchy_) return;  // a callback deactivated us again
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      world_->coroutines().StopAll(&c);
      if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
      }
    }
  }
  std::vector<Transform*> kids = transform_->children();
  for (Transform* k : kids) k->gameObject()->RefreshActive();
}

}  // namespace engine
