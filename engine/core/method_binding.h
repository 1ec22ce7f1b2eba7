#pragma once
// A method call bound in content: a button's click, a health component's death event.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/value.h"

namespace engine {

class GameObject;

/// {"target": {"ref": 3}, "component": "MenuLoader", "method": "Play", "arg": 2}
struct MethodBinding {
  Handle<GameObject> target;
  std::string component;  // type name; empty = the first component that has the method
  std::string method;
  Value arg;
  Handle<GameObject> objectArg;
  /// Calls it; false (logged) when the target or method is gone.
  bool Invoke() const;
};

/// A list of bound calls run in order.
struct MethodEvent {
  std::vector<MethodBinding> calls;
  void Invoke() const {
    for (const auto& c : calls) c.Invoke();
  }
  bool empty() const { return calls.empty(); }
};

template <> struct FieldTraits<MethodBinding> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "binding"; }
  static bool Read(const nlohmann::json& j, MethodBinding& v, ReferenceResolver& r);
  static void Write(const MethodBinding& v, nlohmann::json& out);
};
template <> struct FieldTraits<MethodEvent> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "event"; }
  static bool Read(const nlohmann::json& j, MethodEvent& v, ReferenceResolver& r) {
    return FieldTraits<std::vector<MethodBinding>>::Read(j, v.calls, r);
  }
  static void Write(const MethodEvent& v, nlohmann::json& out) { FieldTraits<std::vector<MethodBinding>>::Write(v.calls, out); }
};

}  // namespace engine
