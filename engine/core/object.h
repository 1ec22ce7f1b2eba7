#pragma once
// Base of scene objects and components, and weak handles that read null once the target is gone.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

/// Shared between an object and every handle to it; cleared when the object is freed.
struct LifeToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// Unique within the process, never reused.
  int GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
  int instanceId_;
};

/// A weak reference to an Object of type T (or a subclass). Null once the object is destroyed,
/// which happens at the end of the frame that asked for it.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : life_(p ? static_cast<const Object*>(p)->life() : nullptr), ptr_(p) {}
  /// Only towards a base type: a handle to a base never silently becomes one to a subtype
  /// (use HandleCast, which checks).
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

  // The typed pointer is kept beside the life token: reading a handle is on every game
  // component's hot path and needs no cast.
  T* get() const { return life_ && life_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

/// A handle to the same object as T, or a null handle when it is not a T.
template <class T, class U> Handle<T> HandleCast(const Handle<U>& h) { return Handle<T>(dynamic_cast<T*>(h.get())); }

}  // namespace engine
