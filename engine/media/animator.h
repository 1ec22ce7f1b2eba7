#pragma once
// An animator: named float / int / bool / trigger parameters, states played by name, a speed.
// Headless there is no state machine: it keeps the parameters and records the states played
// and the triggers set. When content declares parameter or state names, others are refused
// with a warning (as a missing parameter would be); with none declared every name is accepted.
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/media/play_record.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class Animator : public Component {
 public:
  float speed = 1.f;
  /// Declared names (optional); see above.
  std::vector<std::string> floatParameters, intParameters, boolParameters, triggerParameters;
  std::vector<std::string> states;
  /// The state it starts in ("" for none).
  std::string defaultState;

  void SetFloat(const std::string& name, float v);
  void SetInteger(const std::string& name, int v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  /// 0 / false for a parameter never set.
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  /// Whether the trigger is set and not yet reset or consumed.
  bool IsTriggerSet(const std::string& name) const { return GetBool(name); }
  /// Consumes a set trigger (what a transition taking it does); false when it was not set.
  bool ConsumeTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const { return params_.count(name) != 0; }

  /// Plays a state from its start (or at `normalizedTime`, 0..1).
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0.f);
  void CrossFade(const std::string& state, float /*duration*/) { Play(state); }
  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& state) const { return current_ == state; }

  /// States played, in order; triggers set, in order.
  const PlayRecord<std::string>& statesPlayed() const { return statesPlayed_; }
  const PlayRecord<std::string>& triggersSet() const { return triggersSet_; }

  void Awake() override;
  static void Register(TypeBuilder<Animator>& t);

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  /// The parameter to write, or null (logged) when the name or the type is refused.
  Param* Writable(const std::string& name, AnimatorParameterType type);
  bool Declared(const std::string& name, AnimatorParameterType type) const;
  bool anyDeclared() const;
  std::vector<std::string> DumpParams() const;

  std::map<std::string, Param> params_;
  std::string current_;
  PlayRecord<std::string> statesPlayed_, triggersSet_;
};

}  // namespace engine

LANTERNS_ENUM(engine::AnimatorParameterType, "Float", "Int", "Bool", "Trigger");
