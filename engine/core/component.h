#pragma once
// A component: the unit of game behaviour the engine calls at fixed points of its life.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/method_key.h"
#include "engine/core/object.h"
#include "engine/core/owner_list.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct PointerEventData;
struct TypeInfo;
struct SequenceEntry;
struct InvokeEntry;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const;
  /// The object's name (components have no name of their own).
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  /// Enabled and its object active in the hierarchy: the state in which it gets callbacks.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool destroyPending() const { return destroyPending_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Timed sequences owned by this component.
  CoroutineRef StartCoroutine(Coroutine co);
  void StopCoroutine(CoroutineRef ref);
  void StopAllCoroutines();

  // Delayed and repeated calls of a registered method: Invoke<&Door::Close>(2) names the
  // method itself (its registered name is looked up), Invoke("Close", 2) names it by string
  // (content's bindings do). Only methods of this component's own type (or its bases).
  template <auto M> void Invoke(float delay) {
    static_assert(InvokableMethod<decltype(M)>::value, "a delayed call names a component's method taking nothing");
    InvokeByKey(MethodKey<M>(), delay, -1.f);
  }
  template <auto M> void InvokeRepeating(float delay, float rate) {
    static_assert(InvokableMethod<decltype(M)>::value, "a delayed call names a component's method taking nothing");
    InvokeByKey(MethodKey<M>(), delay, rate);
  }
  template <auto M> void CancelInvoke() { CancelInvokeByKey(MethodKey<M>()); }
  template <auto M> bool IsInvoking() const { return IsInvokingByKey(MethodKey<M>()); }
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& method) const;

  /// The registered type of this component (null for unregistered test types).
  const TypeInfo* typeInfo() const;

  // Life-cycle callbacks; only the ones a component overrides do anything.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty defaults note that they ran: the world then stops calling them on this component,
  // so each frame's loops visit only components that do something in them.
  virtual void FixedUpdate() { defaultCallbacks_ |= kFixedUpdateBit; }
  virtual void Update() { defaultCallbacks_ |= kUpdateBit; }
  virtual void LateUpdate() { defaultCallbacks_ |= kLateUpdateBit; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Like the per-frame callbacks, the empty trigger defaults note that they ran, so contacts
  // stop visiting components that ignore them.
  virtual void OnTriggerEnter(Collider&) { defaultCallbacks_ |= kTriggerEnterBit; }
  virtual void OnTriggerStay(Collider&) { defaultCallbacks_ |= kTriggerStayBit; }
  virtual void OnTriggerExit(Collider&) { defaultCallbacks_ |= kTriggerExitBit; }
  /// A pointer went down on this object's collider (no UI element took it).
  virtual void OnMouseDown() {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

  /// Callbacks a component may be found to leave at their empty default.
  enum CallbackBit : unsigned char {
    kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4,
    kTriggerEnterBit = 8, kTriggerStayBit = 16, kTriggerExitBit = 32,
  };
  /// True once the callback has run as the empty default: calling it again does nothing.
  bool KnownDefault(CallbackBit bit) const { return (defaultCallbacks_ & bit) != 0; }

 private:
  friend class GameObject;
  friend class World;
  unsigned char defaultCallbacks_ = 0;  // per-frame callbacks found to be the empty default
  friend class ContentLibrary;
  friend class CoroutineScheduler;
  friend class InvokeScheduler;
  /// The registered name of this type's method with `key`; null (logged) when it has none.
  const std::string* MethodNameOf(const void* key) const;
  void InvokeByKey(const void* key, float delay, float rate);
  void CancelInvokeByKey(const void* key);
  bool IsInvokingByKey(const void* key) const;
  // What the schedulers hold for it (running sequences, live delayed calls).
  mutable OwnerList<SequenceEntry> sequences_;
  mutable OwnerList<InvokeEntry> invokes_;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroyPending_ = false;
  bool destroyRequested_ = false;  // Destroy was called on this component itself
  bool destroyed_ = false;         // OnDestroy ran
  std::size_t worldIndex_ = 0;
};

}  // namespace engine
