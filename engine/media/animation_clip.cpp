/*
 * Reads and writes animator clips as JSON and moves playback time along them, collecting the
 * events that time crosses. Read returns false at the first bad value, by which point the clip may
 * be partly filled. ClipTrack holds two clip indices and their times: SetMotion and StartOneShot
 * choose what plays, then Advance moves both and appends pointers into the clip list. The caller
 * must use those pointers before that list changes.
 */
#include "engine/media/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_json.h"

namespace engine {
namespace {

// Content is outside input: a clip list stays small, whatever a file says.
constexpr std::size_t kMaxEntries = 64;

// A missing key succeeds and keeps the default. The finite check turns away numbers too large for
// a float, which would spoil the time arithmetic.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_number()) return false;
  out = j[key].get<float>();
  return std::isfinite(out);
}

bool ReadString(const nlohmann::json& j, const char* key, std::string& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) return false;
  out = j[key].get<std::string>();
  return true;
}

// Entries are appended as they pass, so a bad fourth entry fails the list but leaves three in
// `out`.
template <class T, class F> bool ReadList(const nlohmann::json& j, const char* key, std::vector<T>& out, F readOne) {
  if (!j.contains(key)) return true;
  const nlohmann::json& list = j[key];
  if (!list.is_array() || list.size() > kMaxEntries) return false;
  for (const nlohmann::json& e : list) {
    T item{};
    if (!e.is_object() || !readOne(e, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

bool IsTest(const std::string& t) { return t == "above" || t == "below" || t == "on" || t == "off"; }

// Events with a time in (from, to] of a clip of `length`, where `to` may pass the end once
// (a loop): those after `from` to the end, then those from the start up to `to - length`.
void Passed(const AnimatorClip& c, float from, float to, std::vector<const AnimationEvent*>& out) {
  // With a length of 1, `from` 0.9 and `to` 1.2, this pass takes events after 0.9 and the next
  // takes those up to 0.2. Excluding `from` but including `to` keeps an event on the border
  // between two calls from running twice.
  for (const AnimationEvent& e : c.events)
    if (e.time > from && e.time <= to) out.push_back(&e);
  if (to > c.length)
    for (const AnimationEvent& e : c.events)
      if (e.time <= to - c.length && e.time <= from) out.push_back(&e);
}

float LengthOf(const AnimatorClip& c) { return std::max(c.length, AnimatorClip::kMinLength); }

}  // namespace

bool FieldTraits<AnimatorClip>::Read(const nlohmann::json& j, AnimatorClip& v, ReferenceResolver&) {
  if (!j.is_object() || !j.contains("name") || !ReadString(j, "name", v.name)) return false;
  if (!ReadNumber(j, "length", v.length) || !ReadString(j, "trigger", v.trigger) ||
      !ReadString(j, "speedParameter", v.speedParameter))
    return false;
  // Must come before the events, whose times are checked against it: a length of 0.01 becomes
  // 0.05, so an event at 0.04 is accepted.
  v.length = LengthOf(v);
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return false;
    v.loop = j["loop"].get<bool>();
  }
  bool ok = ReadList(j, "when", v.when, [](const nlohmann::json& e, ClipCondition& c) {
    return e.contains("parameter") && ReadString(e, "parameter", c.parameter) && ReadString(e, "test", c.test) &&
           IsTest(c.test) && ReadNumber(e, "value", c.value);
  });
  ok = ok && ReadList(j, "events", v.events, [&v](const nlohmann::json& e, AnimationEvent& ev) {
    return e.contains("function") && ReadString(e, "function", ev.function) && ReadNumber(e, "time", ev.time) &&
           ev.time >= 0.f && ev.time <= v.length;
  });
  return ok;
}

void FieldTraits<AnimatorClip>::Write(const AnimatorClip& v, nlohmann::json& out) {
  nlohmann::json when = nlohmann::json::array(), events = nlohmann::json::array();
  for (const ClipCondition& c : v.when) when.push_back({{"parameter", c.parameter}, {"test", c.test}, {"value", c.value}});
  for (const AnimationEvent& e : v.events) events.push_back({{"time", e.time}, {"function", e.function}});
  out = {{"name", v.name}, {"length", v.length}, {"loop", v.loop}, {"when", std::move(when)},
         {"trigger", v.trigger}, {"speedParameter", v.speedParameter}, {"events", std::move(events)}};
}

// Naming the clip already playing keeps its time, so repeated calls do not restart it.
void ClipTrack::SetMotion(int clip) {
  if (clip == motion_) return;
  motion_ = clip;
  // Just before the start, so an event at time 0 runs as the clip begins.
  motionTime_ = -1e-6f;
}

// Restarts from the beginning even if the same clip is already running.
void ClipTrack::StartOneShot(int clip) {
  oneShot_ = clip;
  oneShotTime_ = -1e-6f;
}

void ClipTrack::Advance(const std::vector<AnimatorClip>& clips, float motionSeconds, float oneShotSeconds,
                        std::vector<const AnimationEvent*>& passed) {
  const int n = static_cast<int>(clips.size());
  if (motion_ >= n) motion_ = -1;
  if (oneShot_ >= n) oneShot_ = -1;
  if (motion_ >= 0 && motionSeconds > 0.f) {
    const AnimatorClip& c = clips[static_cast<std::size_t>(motion_)];
    const float length = LengthOf(c);
    // Capping the step at one length means `to` passes the end at most once, so subtracting the
    // length once is enough to wrap.
    const float to = motionTime_ + std::min(motionSeconds, length);
    if (c.loop) {
      Passed(c, motionTime_, to, passed);
      motionTime_ = to > length ? to - length : to;
    } else {
      // At the end `from` equals `to`, so a finished clip stays there without repeating its last
      // event.
      Passed(c, motionTime_, std::min(to, length), passed);
      motionTime_ = std::min(to, length);
    }
  }
  if (oneShot_ >= 0 && oneShotSeconds > 0.f) {
    const AnimatorClip& c = clips[static_cast<std::size_t>(oneShot_)];
    const float length = LengthOf(c);
    // Stopping exactly at the length still lets an event marked there run before the one-shot is
    // cleared.
    const float to = std::min(oneShotTime_ + oneShotSeconds, length);
    Passed(c, oneShotTime_, to, passed);
    oneShotTime_ = to;
    if (to >= length) oneShot_ = -1;
  }
}

}  // namespace engine
