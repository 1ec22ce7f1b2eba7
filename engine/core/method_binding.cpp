/*
 * Resolves method calls described in content and runs them. Read fills a binding from JSON and, if
 * the target resolves, checks the method and argument at once; Invoke repeats the lookup by name
 * on every call, so it follows the components the target has at that moment. Both use FindOn, so a
 * binding picks its component by the same rule at load and at call time.
 */
#include "engine/core/method_binding.h"

#include "engine/core/field_json.h"

#include "engine/core/world.h"

namespace engine {
namespace {
// Takes the first component that matches and has the method; an empty type matches any registered
// component. The type name must equal the component's own type, not a base, though the method
// itself may be inherited. out is set only on success.
const MethodInfo* FindOn(const GameObject& go, const std::string& type, const std::string& method, Component** out) {
  for (const auto& c : go.components()) {
    const TypeInfo* t = c->typeInfo();
    if (!t || (!type.empty() && t->name != type)) continue;
    if (const MethodInfo* m = t->FindMethod(method)) {
      *out = c.get();
      return m;
    }
  }
  return nullptr;
}
// Whether the bound argument can be passed to a method taking `want` (the same conversions the
// call makes: an integer serves a float, a whole float an integer).
bool ArgFits(MethodArg want, const MethodBinding& b) {
  const Value& v = b.arg;
  // A binding with no argument at all fits every kind of method, so leaving "arg" out is not a
  // load error.
  bool none = std::holds_alternative<std::monostate>(v) && !b.objectArg;
  switch (want) {
    case MethodArg::None: return none;
    case MethodArg::Int:
      // The round trip through an integer drops the fraction: 2.0 compares equal and fits, while
      // 2.5 becomes 2 and is refused.
      if (auto* f = std::get_if<float>(&v)) return *f == static_cast<float>(static_cast<std::int64_t>(*f));
      return none || std::holds_alternative<std::int32_t>(v);
    case MethodArg::Float: return none || std::holds_alternative<float>(v) || std::holds_alternative<std::int32_t>(v);
    case MethodArg::String: return none || std::holds_alternative<std::string>(v);
    case MethodArg::Bool: return none || std::holds_alternative<bool>(v);
    case MethodArg::Object: return std::holds_alternative<std::monostate>(v);
  }
  return false;
}

const char* ArgName(MethodArg a) {
  switch (a) {
    case MethodArg::None: return "no argument";
    case MethodArg::Int: return "an integer";
    case MethodArg::Float: return "a number";
    case MethodArg::String: return "a string";
    case MethodArg::Bool: return "true or false";
    case MethodArg::Object: return "an object";
  }
  return "?";
}
}  // namespace

bool MethodBinding::Invoke() const {
  GameObject* go = target.get();
  // An unset or destroyed target fails without a log line; only a missing method is logged.
  if (!go) return false;
  Component* c = nullptr;
  const MethodInfo* m = FindOn(*go, component, method, &c);
  if (!m) {
    go->world().log().Error("bound call: no method \"" + method + "\" on \"" + go->name() + "\"");
    return false;
  }
  // objectArg reads null here if that object has since been destroyed.
  m->call(*c, {arg, objectArg.get()});
  return true;
}

bool FieldTraits<MethodBinding>::Read(const nlohmann::json& j, MethodBinding& v, ReferenceResolver& r) {
  // False means the JSON has the wrong shape. v may already be partly filled by then, so callers
  // should not use it.
  if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) return false;
  v.method = j["method"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) return false;
    v.component = j["component"].get<std::string>();
  }
  if (j.contains("target") && !FieldTraits<Handle<GameObject>>::Read(j["target"], v.target, r)) return false;
  if (j.contains("arg")) {
    const auto& a = j["arg"];
    if (a.is_boolean()) v.arg = a.get<bool>();
    else if (a.is_number_integer()) v.arg = a.get<std::int32_t>();
    else if (a.is_number()) v.arg = a.get<float>();
    else if (a.is_string()) v.arg = a.get<std::string>();
    else if (a.is_object() && a.contains("ref")) {
      if (!FieldTraits<Handle<GameObject>>::Read(a, v.objectArg, r)) return false;
    } else return false;
  }
  // A name that no component of the target has is a content error, found at load.
  if (GameObject* go = v.target.get()) {
    Component* c = nullptr;
    const MethodInfo* m = FindOn(*go, v.component, v.method, &c);
    // These errors go to the resolver and Read still returns true, because the shape was valid.
    // For a v that started empty, ArgFits can fail only when "arg" is present, so j["arg"] exists
    // for the message.
    if (!m) r.Error("bound method \"" + v.method + "\" not found on \"" + go->name() + "\"");
    else if (!ArgFits(m->arg, v)) r.Error("bound method \"" + v.method + "\" takes " + ArgName(m->arg) + ", not " + j["arg"].dump());
  }
  return true;
}

void FieldTraits<MethodBinding>::Write(const MethodBinding& v, nlohmann::json& out) {
  // The handle is tested before name() is read, so a missing target is written as null.
  out = {{"target", v.target ? nlohmann::json(v.target->name()) : nlohmann::json()}, {"method", v.method}};
}

}  // namespace engine
