/*
 * Connects a component to its game object and to the world's coroutine and delayed-call
 * schedulers. Identity and world lookups go through gameObject_ unchecked, so they need a
 * component that is attached to an object. Calls by method key are first turned into the
 * registered name and then take the same path as calls by string, so either form can cancel or
 * query the other's.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

Transform* Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

// The flag changes even while the object is inactive, but callbacks run only when it is active in
// the hierarchy.
void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (on) {
    gameObject_->RunEnableCallbacks(*this);
  } else if (enableCalled_) {
    // Cleared before the callback, so code run from OnDisable already sees the component as
    // switched off.
    enableCalled_ = false;
    OnDisable();
  }
}

// Only the object's active state counts here: a disabled component on an active object can still
// start one.
CoroutineRef Component::StartCoroutine(Coroutine co) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    world().log().Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return world().coroutines().Start(this, std::move(co));
}

void Component::StopCoroutine(CoroutineRef ref) { world().coroutines().Stop(ref); }
void Component::StopAllCoroutines() { world().coroutines().StopAll(this); }

// The rate of -1 marks a call that does not repeat.
void Component::Invoke(const std::string& method, float delay) { world().invokes().Add(this, method, delay, -1.f); }
void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
  world().invokes().Add(this, method, delay, rate);
}
void Component::CancelInvoke() { world().invokes().Cancel(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { world().invokes().Cancel(this, &method); }
bool Component::IsInvoking() const { return world().invokes().IsInvoking(this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return world().invokes().IsInvoking(this, &method); }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Global().Of(*this); }

// An unregistered type or method is logged and gives null; the callers below then schedule or
// cancel nothing, and the query answers false.
const std::string* Component::MethodNameOf(const void* key) const {
  const TypeInfo* t = typeInfo();
  if (const MethodInfo* m = t ? t->FindMethodByKey(key) : nullptr) return &m->name;
  world().log().Error("\"" + name() + "\": a delayed call of a method that " + (t ? t->name : std::string("its type")) +
                      " does not register");
  return nullptr;
}

void Component::InvokeByKey(const void* key, float delay, float rate) {
  if (const std::string* method = MethodNameOf(key)) world().invokes().Add(this, *method, delay, rate);
}
void Component::CancelInvokeByKey(const void* key) {
  if (const std::string* method = MethodNameOf(key)) world().invokes().Cancel(this, method);
}
bool Component::IsInvokingByKey(const void* key) const {
  const std::string* method = MethodNameOf(key);
  return method && world().invokes().IsInvoking(this, method);
}

}  // namespace engine
