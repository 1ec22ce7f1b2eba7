#pragma once
// The clips an animator plays and the events marked on them. Headless there are no poses: a
// clip is a length, a rule for when it plays and its events, each of which calls a method by
// name on the animator's object when the clip's time passes it (a footstep, a door push).
//
// A looping motion clip plays while all its conditions on the animator's parameters hold; the
// first such clip in the list wins. A one-shot clip plays once, over the motion, when its
// trigger is set or its name is played.
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

/// At `time` seconds into its clip, the method `function` (no arguments) runs on every
/// component of the animator's object that has one.
struct AnimationEvent {
  float time = 0.f;
  std::string function;
};

/// A test on one parameter: "above" / "below" a value (floats and ints), "on" / "off" (bools).
struct ClipCondition {
  std::string parameter;
  std::string test = "above";
  float value = 0.f;
};

struct AnimatorClip {
  std::string name;
  /// Seconds at a playback rate of 1; kept at least kMinLength.
  float length = 1.f;
  /// A motion clip loops; a one-shot does not.
  bool loop = true;
  std::vector<ClipCondition> when;
  /// The trigger that starts a one-shot ("" for none).
  std::string trigger;
  /// A float parameter whose size scales the playback rate (a walk slower at half stick), or "".
  std::string speedParameter;
  std::vector<AnimationEvent> events;

  static constexpr float kMinLength = 0.05f;
};

/// Content: {"name": "Walk", "length": 1, "loop": true, "when": [{"parameter": "magnitude",
/// "test": "above", "value": 0.1}], "trigger": "", "speedParameter": "magnitude",
/// "events": [{"time": 0.25, "function": "Step"}]}; every key but "name" optional.
template <> struct FieldTraits<AnimatorClip> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "animator clip"; }
  static bool Read(const nlohmann::json& j, AnimatorClip& v, ReferenceResolver& r);
  static void Write(const AnimatorClip& v, nlohmann::json& out);
};

/// Which clips play and where they are, and the events passed since the last advance.
class ClipTrack {
 public:
  /// The current motion clip (index into the animator's clips, -1 for none) and a one-shot.
  int motion() const { return motion_; }
  int oneShot() const { return oneShot_; }
  float motionTime() const { return motionTime_; }

  /// Switches the motion clip (from its start when it changes).
  void SetMotion(int clip);
  /// Starts a one-shot clip from its start.
  void StartOneShot(int clip);
  /// Moves both clips on by `motionSeconds` and `oneShotSeconds` of clip time and appends the
  /// events passed, in order. At most one loop of a clip per call, so a long frame cannot
  /// flood a character with steps.
  void Advance(const std::vector<AnimatorClip>& clips, float motionSeconds, float oneShotSeconds,
               std::vector<const AnimationEvent*>& passed);

 private:
  int motion_ = -1, oneShot_ = -1;
  float motionTime_ = 0.f, oneShotTime_ = 0.f;
};

}  // namespace engine
