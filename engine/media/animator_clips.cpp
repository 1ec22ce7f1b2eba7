// The animator's clips: which motion clip the parameters choose, one-shots, and their events.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"

namespace engine {

// Each Update hands track_ the first looping clip whose conditions hold, advances the track, then
// runs the animation events that were passed. One-shots enter separately through StartOneShots and
// share the same track. The track identifies clips by index into clips, negative for none, so
// reordering the list changes what a held index means.
std::string Animator::currentClip() const {
  return track_.motion() >= 0 ? clips[static_cast<std::size_t>(track_.motion())].name : std::string();
}

std::string Animator::currentOneShot() const {
  return track_.oneShot() >= 0 ? clips[static_cast<std::size_t>(track_.oneShot())].name : std::string();
}

// Starts at most one clip: the first non-looping match in list order, compared by trigger or by
// name. No match changes nothing.
void Animator::StartOneShots(const std::string& name, bool byTrigger) {
  for (std::size_t k = 0; k < clips.size(); ++k) {
    const AnimatorClip& c = clips[k];
    if (c.loop || (byTrigger ? c.trigger != name : c.name != name)) continue;
    track_.StartOneShot(static_cast<int>(k));
    ++oneShotsStarted_;
    lastOneShot_ = c.name;
    return;
  }
}

// All conditions must hold, and an empty list always does. An unconditional looping clip therefore
// hides every looping clip after it.
bool Animator::ConditionsHold(const AnimatorClip& c) const {
  for (const ClipCondition& w : c.when) {
    const Param* p = Find(StringToHash(w.parameter), w.parameter);
    // A missing parameter reads as 0, so "below" 1 passes and "on" fails.
    float v = !p ? 0.f : p->type == AnimatorParameterType::Float ? p->f
                       : p->type == AnimatorParameterType::Int   ? static_cast<float>(p->i)
                                                                 : (p->b ? 1.f : 0.f);
    // Any unrecognised test word behaves as "off". The comparisons are strict: 0.5 is neither
    // above nor below 0.5.
    bool ok = w.test == "above" ? v > w.value : w.test == "below" ? v < w.value : w.test == "on" ? v != 0.f : v == 0.f;
    if (!ok) return false;
  }
  return true;
}

void Animator::RunEvent(const AnimationEvent& e) {
  eventsRun_.Add(e.function);
  bool received = false;
  // Handlers may add or remove components while the event runs.
  std::vector<Handle<Component>> comps;
  for (const auto& c : gameObject()->components()) comps.emplace_back(c.get());
  for (auto& h : comps) {
    Component* c = h.get();
    if (!c || c->destroyPending() || !c->isActiveAndEnabled() || !c->typeInfo()) continue;
    const MethodInfo* m = c->typeInfo()->FindMethod(e.function);
    // A method that takes an argument does not count as a receiver.
    if (!m || m->arg != MethodArg::None) continue;
    m->call(*c, MethodCall{});
    received = true;
  }
  // Warns once per function name on this animator, not on every pass.
  if (received || std::find(missingReceivers_.begin(), missingReceivers_.end(), e.function) != missingReceivers_.end())
    return;
  missingReceivers_.push_back(e.function);
  world().log().Warning("Animator on \"" + name() + "\": animation event \"" + e.function + "\" has no receiver");
}

void Animator::Update() {
  if (clips.empty()) return;
  int motion = -1;
  for (std::size_t k = 0; k < clips.size() && motion < 0; ++k)
    if (clips[k].loop && ConditionsHold(clips[k])) motion = static_cast<int>(k);
  track_.SetMotion(motion);
  // Negative or non-finite speed freezes time instead of reversing it.
  const float dt = world().time().deltaTime * (std::isfinite(speed) ? std::max(speed, 0.f) : 0.f);
  float rate = 1.f;
  if (motion >= 0) {
    const std::string& sp = clips[static_cast<std::size_t>(motion)].speedParameter;
    // The sign is dropped, so -1.5 advances the motion at 1.5 times.
    if (!sp.empty()) rate = std::fabs(GetFloat(sp));
    if (!std::isfinite(rate)) rate = 0.f;
  }
  std::vector<const AnimationEvent*> passed;
  track_.Advance(clips, dt * rate, dt, passed);
  // Copies: an event may change the clip list (it should not), so run them by value.
  std::vector<AnimationEvent> run;
  for (const AnimationEvent* e : passed) run.push_back(*e);
  for (const AnimationEvent& e : run) {
    // Rechecked before each event, since a handler may have destroyed this animator; the remaining
    // events are then dropped.
    if (!gameObject() || destroyPending()) return;
    RunEvent(e);
  }
}

}  // namespace engine
