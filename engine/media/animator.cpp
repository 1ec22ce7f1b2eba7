/*
 * Stores an animator's parameters in one flat list and keeps the current state by name. Awake adds
 * the declared parameters; the setters then go through Writable or WritableId, which find the
 * entry, check its type and log a warning when they refuse. The getters search the same list but
 * give zero or false for an unknown parameter, without a warning. Setting a trigger or playing a
 * state also records the name and passes it to StartOneShots.
 */
#include "engine/media/animator.h"

#include <algorithm>
#include <cstdint>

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
bool In(const std::vector<std::string>& v, std::string_view s) { return std::find(v.begin(), v.end(), s) != v.end(); }
}  // namespace

// The bytes are taken as unsigned so that non-ASCII names hash alike whether or not char is
// signed, and the multiplication wraps at 32 bits by design. Ids can be negative: "a" gives
// -468965076, so a negative id must not be taken to mean "none".
int Animator::StringToHash(std::string_view name) {
  // 32-bit FNV-1a: cheap, and fixed, so an id means the same in every run.
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return static_cast<int>(h);
}

// One name in one list is enough to make the animator strict for all four types: with a single
// float declared, setting an undeclared bool is refused.
bool Animator::anyDeclared() const {
  return !floatParameters.empty() || !intParameters.empty() || !boolParameters.empty() || !triggerParameters.empty();
}

bool Animator::Declared(std::string_view name, AnimatorParameterType type) const {
  switch (type) {
    case AnimatorParameterType::Float: return In(floatParameters, name);
    case AnimatorParameterType::Int: return In(intParameters, name);
    case AnimatorParameterType::Bool: return In(boolParameters, name);
    case AnimatorParameterType::Trigger: return In(triggerParameters, name);
  }
  return false;
}

const Animator::Param* Animator::Find(int id, std::string_view name) const {
  for (const Param& p : params_)
    if (p.id == id && p.name == name) return &p;
  return nullptr;
}

// If two names share an id, the one added first is found; the name forms still tell them apart.
const Animator::Param* Animator::FindId(int id) const {
  for (const Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

// A parameter set before this runs keeps its value but takes the declared type. A name in several
// lists ends up with the type declared last, in the order float, int, bool, trigger.
void Animator::Awake() {
  auto declare = [this](const std::vector<std::string>& names, AnimatorParameterType t) {
    for (const auto& n : names) {
      const int id = StringToHash(n);
      if (Param* p = Find(id, n)) p->type = t;
      else params_.push_back(Param{n, id, t});
    }
  };
  declare(floatParameters, AnimatorParameterType::Float);
  declare(intParameters, AnimatorParameterType::Int);
  declare(boolParameters, AnimatorParameterType::Bool);
  declare(triggerParameters, AnimatorParameterType::Trigger);
  // A state played before Awake wins over the default. The default is assigned directly, so it
  // does not appear in the played states and starts no one-shot.
  if (!defaultState.empty() && current_.empty()) current_ = defaultState;
}

bool Animator::CheckType(Param& p, AnimatorParameterType type) {
  if (p.type == type) return true;
  world().log().Warning("Animator on \"" + this->name() + "\": parameter \"" + p.name + "\" is a " +
                        TypeName(p.type) + ", not a " + TypeName(type));
  return false;
}

// An existing parameter is only checked for type; an unknown one is created if nothing is declared
// or if the name is declared with this type. The latter lets a declared parameter be set before
// Awake has added it.
Animator::Param* Animator::Writable(std::string_view name, AnimatorParameterType type) {
  const int id = StringToHash(name);
  Param* p = Find(id, name);
  if (!p) {
    if (anyDeclared() && !Declared(name, type)) {
      world().log().Warning("Animator on \"" + this->name() + "\": no parameter \"" + std::string(name) + "\"");
      return nullptr;
    }
    params_.push_back(Param{std::string(name), id, type});
    // This points into the vector, so it holds only until another parameter is added.
    p = &params_.back();
  }
  return CheckType(*p, type) ? p : nullptr;
}

Animator::Param* Animator::WritableId(int id, AnimatorParameterType type) {
  // Casting away const is valid here because this method is itself non-const, so the parameter is
  // writable.
  auto* p = const_cast<Param*>(FindId(id));
  if (!p) {
    world().log().Warning("Animator on \"" + this->name() + "\": no parameter with id " + std::to_string(id));
    return nullptr;
  }
  return CheckType(*p, type) ? p : nullptr;
}

void Animator::SetFloat(std::string_view name, float v) {
  if (Param* p = Writable(name, AnimatorParameterType::Float)) p->f = v;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (Param* p = Writable(name, AnimatorParameterType::Int)) p->i = v;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (Param* p = Writable(name, AnimatorParameterType::Bool)) p->b = v;
}
// A refused name is neither recorded nor passed on. Setting a trigger that is already set still
// records it and calls StartOneShots again.
void Animator::SetTrigger(const std::string& name) {
  if (Param* p = Writable(name, AnimatorParameterType::Trigger)) {
    p->b = true;
    triggersSet_.Add(name);
    StartOneShots(name, true);
  }
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = Writable(name, AnimatorParameterType::Trigger)) p->b = false;
}

void Animator::SetFloat(int id, float v) {
  if (Param* p = WritableId(id, AnimatorParameterType::Float)) p->f = v;
}
void Animator::SetInteger(int id, int v) {
  if (Param* p = WritableId(id, AnimatorParameterType::Int)) p->i = v;
}
void Animator::SetBool(int id, bool v) {
  if (Param* p = WritableId(id, AnimatorParameterType::Bool)) p->b = v;
}
void Animator::SetTrigger(int id) {
  if (Param* p = WritableId(id, AnimatorParameterType::Trigger)) {
    p->b = true;
    triggersSet_.Add(p->name);
    StartOneShots(p->name, true);
  }
}
void Animator::ResetTrigger(int id) {
  if (Param* p = WritableId(id, AnimatorParameterType::Trigger)) p->b = false;
}

// Searches directly instead of using Writable, so asking about an unknown trigger neither warns
// nor creates it. The type check matters because bools and triggers share the field `b`: without
// it, this could clear an ordinary bool.
bool Animator::ConsumeTrigger(std::string_view name) {
  Param* p = Find(StringToHash(name), name);
  if (!p || p->type != AnimatorParameterType::Trigger || !p->b) return false;
  p->b = false;
  return true;
}

// Reads do not check the type: this returns the float field even for an int parameter, whose value
// is kept in `i`.
float Animator::GetFloat(std::string_view name) const {
  const Param* p = Find(StringToHash(name), name);
  return p ? p->f : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = Find(StringToHash(name), name);
  return p ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = Find(StringToHash(name), name);
  return p && p->b;
}
float Animator::GetFloat(int id) const {
  const Param* p = FindId(id);
  return p ? p->f : 0.f;
}
int Animator::GetInteger(int id) const {
  const Param* p = FindId(id);
  return p ? p->i : 0;
}
bool Animator::GetBool(int id) const {
  const Param* p = FindId(id);
  return p && p->b;
}

void Animator::Play(const std::string& state, int /*layer*/, float /*normalizedTime*/) {
  // A clip's name counts as a state even when the declared states omit it, so one-shots can be
  // played by name without being listed twice.
  const bool isClip = std::any_of(clips.begin(), clips.end(), [&](const AnimatorClip& c) { return c.name == state; });
  if (!states.empty() && !In(states, state) && !isClip) {
    world().log().Warning("Animator on \"" + name() + "\": no state \"" + state + "\"");
    return;
  }
  current_ = state;
  statesPlayed_.Add(state);
  StartOneShots(state, false);
}

std::vector<std::string> Animator::DumpParams() const {
  // By name, as a dump reads best.
  std::vector<const Param*> sorted;
  // Sorting pointers leaves the order of the parameters themselves alone, which matters because
  // FindId returns the first match.
  for (const Param& p : params_) sorted.push_back(&p);
  std::sort(sorted.begin(), sorted.end(), [](const Param* a, const Param* b) { return a->name < b->name; });
  std::vector<std::string> out;
  for (const Param* p : sorted) {
    switch (p->type) {
      case AnimatorParameterType::Float: out.push_back(p->name + "=" + std::to_string(p->f)); break;
      case AnimatorParameterType::Int: out.push_back(p->name + "=" + std::to_string(p->i)); break;
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger: out.push_back(p->name + "=" + (p->b ? "true" : "false")); break;
    }
  }
  return out;
}

// The properties with empty setters are read-only views: writing to them does nothing. SetTrigger
// has a name form and an id form, so the cast is needed to pick the one taking a string.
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
      .field<&Animator::clips>("clips")
      .property<std::string>("currentClip", [](const Animator& a) { return a.currentClip(); },
                             [](Animator&, const std::string&) {}, kState)
      .property<Strings>("eventsRun", [record](const Animator& a) { return record(a.eventsRun()); },
                         [](Animator&, const Strings&) {}, kState)
      .property<std::string>("currentState", [](const Animator& a) { return a.currentState(); },
                             [](Animator&, const std::string&) {}, kState)
      .property<Strings>("parameters", [](const Animator& a) { return a.DumpParams(); }, [](Animator&, const Strings&) {},
                         kState)
      .property<Strings>("statesPlayed", [record](const Animator& a) { return record(a.statesPlayed()); },
                         [](Animator&, const Strings&) {}, kState)
      .property<Strings>("triggersSet", [record](const Animator& a) { return record(a.triggersSet()); },
                         [](Animator&, const Strings&) {}, kState)
      .method<static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger)>("SetTrigger");
}

}  // namespace engine
