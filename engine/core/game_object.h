#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  /// Layers are 0..31; out-of-range values are clamped and logged.
  void set_layer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs Awake (first time) and OnEnable before it returns; deactivating runs
  /// OnDisable and ends the object's timed sequences.
  void SetActive(bool active);
  /// Sets every object active, then runs the callbacks: Awake in any of them sees all of them
  /// active (a scene's root objects, a template's parts).
  static void ActivateTogether(const std::vector<GameObject*>& objects);

  Transform* transform() const { return transform_; }
  /// Build index of the scene this object belongs to.
  int scene() const { return scene_; }
  /// Survives scene loads (set on its root by DontDestroyOnLoad).
  bool persistent() const;
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  /// Adds a component made elsewhere (content loading, registry factories).
  Component* Attach(std::unique_ptr<Component> c);

  // An object whose destroy is pending still answers with its components until the end of
  // the frame; a component destroyed on its own is no longer handed out.
  template <class T> T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyRequested_) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    return out;
  }
  /// Depth first, this object first; inactive objects (and what is under them) are skipped
  /// unless `includeInactive`.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const GameObject& g) { return (found = g.GetComponent<T>()) != nullptr; });
    return found;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    VisitSubtree(includeInactive, [&](const GameObject& g) {
      for (auto* t : g.GetComponents<T>()) out.push_back(t);
      return false;
    });
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class ContentLibrary;
  void OnParentChanged();
  void RefreshDestroyPending();
  /// Recomputes activeInHierarchy for this subtree and runs Awake/OnEnable/OnDisable as needed.
  void RefreshActive();
  static void RunActivationCallbacks(const std::vector<GameObject*>& changed);
  /// Pre-order walk without recursion; stops when `f` returns true.
  template <class F> void VisitSubtree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
      const GameObject* g = stack.back();
      stack.pop_back();
      if (f(*g)) return;
      const auto& kids = g->transform_->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (includeInactive || (*it)->gameObject()->activeInHierarchy_) stack.push_back((*it)->gameObject());
    }
  }
  void RunEnableCallbacks(Component& c);
  /// Marks it as reached by the world's walk `mark`; false when that walk had reached it already.
  bool MarkVisited(unsigned long mark) {
    if (visitMark_ == mark) return false;
    visitMark_ = mark;
    return true;
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool destroyRequested_ = false;  // Destroy was called on this object itself
  bool destroyCalled_ = false;     // its components have had OnDisable and OnDestroy
  int scene_ = 0;
  bool persistent_ = false;
  std::size_t worldIndex_ = 0;
  unsigned long visitMark_ = 0;  // the world's walk that last reached it
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
