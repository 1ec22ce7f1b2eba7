/*
 * Runs one call bound in content when a UI event fires. A binding with its own argument, or an
 * event with no value, goes straight to the binding's Invoke. Otherwise the method is looked up on
 * the target's components, the event's value is converted to its argument type and the method is
 * called.
 */
#include "engine/ui/ui_event.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {
namespace {

// The event's value converted to what the bound method takes; false when it cannot be.
bool Convert(const Value& in, MethodArg want, Value& out) {
  auto asFloat = [&](float& f) {
    // Numbers and bools all pass through float, so true becomes 1 and integers beyond 2^24 may
    // lose their last digits. Strings are refused.
    if (auto* p = std::get_if<float>(&in)) { f = *p; return true; }
    if (auto* p = std::get_if<std::int32_t>(&in)) { f = static_cast<float>(*p); return true; }
    if (auto* p = std::get_if<bool>(&in)) { f = *p ? 1.f : 0.f; return true; }
    return false;
  };
  float f = 0;
  switch (want) {
    case MethodArg::None: out = std::monostate{}; return true;
    case MethodArg::Float:
      if (!asFloat(f)) return false;
      out = f;
      return true;
    case MethodArg::Int:
      // lround has no defined result for NaN or infinity, so these are refused. Halves round away
      // from zero: 2.5 becomes 3.
      if (!asFloat(f) || !std::isfinite(f)) return false;
      out = static_cast<std::int32_t>(std::lround(f));
      return true;
    case MethodArg::Bool:
      if (!asFloat(f)) return false;
      out = f != 0.f;
      return true;
    case MethodArg::String:
      if (auto* p = std::get_if<std::string>(&in)) { out = *p; return true; }
      return false;
    case MethodArg::Object: return false;
  }
  return false;
}

}  // namespace

bool InvokeBinding(const MethodBinding& b, const Value* dynamic) {
  // An argument set in content wins over the event's value.
  bool fixed = !std::holds_alternative<std::monostate>(b.arg) || b.objectArg;
  if (fixed || !dynamic) return b.Invoke();
  GameObject* go = b.target.get();
  if (!go) return false;
  for (const auto& c : go->components()) {
    const TypeInfo* t = c->typeInfo();
    // An empty component name matches any type, so the first live component that has the method
    // takes the call.
    if (!t || c->destroyPending() || (!b.component.empty() && t->name != b.component)) continue;
    const MethodInfo* m = t->FindMethod(b.method);
    if (!m) continue;
    Value v;
    // A failed conversion ends the search; later components with the same method are not tried.
    if (!Convert(*dynamic, m->arg, v)) {
      go->world().log().Error("bound call: \"" + b.method + "\" on \"" + go->name() +
                              "\" cannot take the event's value");
      return false;
    }
    m->call(*c, {v, nullptr});
    return true;
  }
  go->world().log().Error("bound call: no method \"" + b.method + "\" on \"" + go->name() + "\"");
  return false;
}

}  // namespace engine
