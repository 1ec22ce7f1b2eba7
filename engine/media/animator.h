#pragma once
// An animator: named float / int / bool / trigger parameters, states played by name, a speed.
// Headless there is no state machine: it keeps the parameters and records the states played
// and the triggers set. When content declares parameter or state names, others are refused
// with a warning (as a missing parameter would be); with none declared every name is accepted.
// Its clips (animation_clip.h) run on every copy of an object, so their events (footsteps, a
// door push) happen wherever the parameters that choose them arrive.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/media/animation_clip.h"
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
  /// Motion clips and one-shots with their events.
  std::vector<AnimatorClip> clips;

  /// A parameter's id for the id forms below: the same number for the same name, in every
  /// world and run. Per-frame code can look it up once instead of passing the name each frame.
  static int StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float v);
  void SetInteger(std::string_view name, int v);
  void SetBool(std::string_view name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(std::string_view name);
  /// 0 / false for a parameter never set.
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  /// Whether the trigger is set and not yet reset or consumed.
  bool IsTriggerSet(std::string_view name) const { return GetBool(name); }
  /// Consumes a set trigger (what a transition taking it does); false when it was not set.
  bool ConsumeTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const { return Find(StringToHash(name), name) != nullptr; }

  // The same by id (StringToHash). An id of no parameter this animator has seen yet is refused
  // with a warning: only a name can make a new parameter.
  void SetFloat(int id, float v);
  void SetInteger(int id, int v);
  void SetBool(int id, bool v);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  float GetFloat(int id) const;
  int GetInteger(int id) const;
  bool GetBool(int id) const;

  /// Plays a state from its start (or at `normalizedTime`, 0..1).
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0.f);
  void CrossFade(const std::string& state, float /*duration*/) { Play(state); }
  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& state) const { return current_ == state; }

  /// The motion clip playing ("" for none) and the one-shot playing over it ("" for none).
  std::string currentClip() const;
  std::string currentOneShot() const;
  /// One-shots started so far, and the name of the last: a stream can replay them on copies.
  int oneShotsStarted() const { return oneShotsStarted_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  /// Events run, in order (their function names).
  const PlayRecord<std::string>& eventsRun() const { return eventsRun_; }

  /// States played, in order; triggers set, in order.
  const PlayRecord<std::string>& statesPlayed() const { return statesPlayed_; }
  const PlayRecord<std::string>& triggersSet() const { return triggersSet_; }

  void Awake() override;
  void Update() override;
  static void Register(TypeBuilder<Animator>& t);

 private:
  struct Param {
    std::string name;
    int id = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  /// The parameter by id and name (names guard against two names sharing an id), or null.
  const Param* Find(int id, std::string_view name) const;
  Param* Find(int id, std::string_view name) { return const_cast<Param*>(std::as_const(*this).Find(id, name)); }
  /// By id alone: the first parameter with it.
  const Param* FindId(int id) const;
  /// The parameter to write, or null (logged) when the name or the type is refused.
  Param* Writable(std::string_view name, AnimatorParameterType type);
  Param* WritableId(int id, AnimatorParameterType type);
  bool CheckType(Param& p, AnimatorParameterType type);
  bool Declared(std::string_view name, AnimatorParameterType type) const;
  bool anyDeclared() const;
  std::vector<std::string> DumpParams() const;
  /// Starts every one-shot clip whose trigger or name is `name`.
  void StartOneShots(const std::string& name, bool byTrigger);
  bool ConditionsHold(const AnimatorClip& c) const;
  void RunEvent(const AnimationEvent& e);

  // A handful per animator, so a flat list scanned by id beats any map.
  std::vector<Param> params_;
  std::string current_;
  PlayRecord<std::string> statesPlayed_, triggersSet_, eventsRun_;
  ClipTrack track_;
  int oneShotsStarted_ = 0;
  std::string lastOneShot_;
  std::vector<std::string> missingReceivers_;  // warned once each
};

}  // namespace engine

LANTERNS_ENUM(engine::AnimatorParameterType, "Float", "Int", "Bool", "Trigger");
