#include "engine/media/animator.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
bool In(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
}  // namespace

bool Animator::anyDeclared() const {
  return !floatParameters.empty() || !intParameters.empty() || !boolParameters.empty() || !triggerParameters.empty();
}

bool Animator::Declared(const std::string& name, AnimatorParameterType type) const {
  switch (type) {
    case AnimatorParameterType::Float: return In(floatParameters, name);
    case AnimatorParameterType::Int: return In(intParameters, name);
    case AnimatorParameterType::Bool: return In(boolParameters, name);
    case AnimatorParameterType::Trigger: return In(triggerParameters, name);
  }
  return false;
}

void Animator::Awake() {
  auto declare = [this](const std::vector<std::string>& names, AnimatorParameterType t) {
    for (const auto& n : names) params_[n].type = t;
  };
  declare(floatParameters, AnimatorParameterType::Float);
  declare(intParameters, AnimatorParameterType::Int);
  declare(boolParameters, AnimatorParameterType::Bool);
  declare(triggerParameters, AnimatorParameterType::Trigger);
  if (!defaultState.empty() && current_.empty()) current_ = defaultState;
}

Animator::Param* Animator::Writable(const std::string& name, AnimatorParameterType type) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (anyDeclared() && !Declared(name, type)) {
      world().log().Warning("Animator on \"" + this->name() + "\": no parameter \"" + name + "\"");
      return nullptr;
    }
    it = params_.emplace(name, Param{type}).first;
  }
  if (it->second.type != type) {
    world().log().Warning("Animator on \"" + this->name() + "\": parameter \"" + name + "\" is a " +
                          TypeName(it->second.type) + ", not a " + TypeName(type));
    return nullptr;
  }
  return &it->second;
}

void Animator::SetFloat(const std::string& name, float v) {
  if (Param* p = Writable(name, AnimatorParameterType::Float)) p->f = v;
}
void Animator::SetInteger(const std::string& name, int v) {
  if (Param* p = Writable(name, AnimatorParameterType::Int)) p->i = v;
}
void Animator::SetBool(const std::string& name, bool v) {
  if (Param* p = Writable(name, AnimatorParameterType::Bool)) p->b = v;
}
void Animator::SetTrigger(const std::string& name) {
  if (Param* p = Writable(name, AnimatorParameterType::Trigger)) {
    p->b = true;
    triggersSet_.Add(name);
  }
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = Writable(name, AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::ConsumeTrigger(const std::string& name) {
  auto it = params_.find(name);
  if (it == params_.end() || it->second.type != AnimatorParameterType::Trigger || !it->second.b) return false;
  it->second.b = false;
  return true;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.f : it->second.f;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second.i;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.b;
}

void Animator::Play(const std::string& state, int /*layer*/, float /*normalizedTime*/) {
  if (!states.empty() && !In(states, state)) {
    world().log().Warning("Animator on \"" + name() + "\": no state \"" + state + "\"");
    return;
  }
  current_ = state;
  statesPlayed_.Add(state);
}

std::vector<std::string> Animator::DumpParams() const {
  std::vector<std::string> out;
  for (const auto& [n, p] : params_) {
    switch (p.type) {
      case AnimatorParameterType::Float: out.push_back(n + "=" + std::to_string(p.f)); break;
      case AnimatorParameterType::Int: out.push_back(n + "=" + std::to_string(p.i)); break;
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger: out.push_back(n + "=" + (p.b ? "true" : "false")); break;
    }
  }
  return out;
}

void Animator::Register(TypeBuilder<Animator>& t) {
  using Strings = std::vector<std::string>;
  auto record = [](const PlayRecord<std::string>& r) { return Strings(r.items().begin(), r.items().end()); };
  t.field<&Animator::speed>("speed")
      .field<&Animator::floatParameters>("floatParameters")
      .field<&Animator::intParameters>("intParameters")
      .field<&Animator::boolParameters>("boolParameters")
      .field<&Animator::triggerParameters>("triggerParameters")
      .field<&Animator::states>("states")
      .field<&Animator::defaultState>("defaultState")
      .property<std::string>("currentState", [](const Animator& a) { return a.currentState(); },
                             [](Animator&, const std::string&) {}, kState)
      .property<Strings>("parameters", [](const Animator& a) { return a.DumpParams(); }, [](Animator&, const Strings&) {},
                         kState)
      .property<Strings>("statesPlayed", [record](const Animator& a) { return record(a.statesPlayed()); },
                         [](Animator&, const Strings&) {}, kState)
      .property<Strings>("triggersSet", [record](const Animator& a) { return record(a.triggersSet()); },
                         [](Animator&, const Strings&) {}, kState)
      .method<&Animator::SetTrigger>("SetTrigger");
}

}  // namespace engine
