/*
 * Plays clips by name against game time. Play looks up a length, stores the name and the end time,
 * and records the play; isPlaying then derives its answer from these and the clock. The stored
 * name is not cleared when a clip runs out, only by Stop.
 */
#include "engine/media/legacy_animation.h"

#include "engine/core/world.h"

namespace engine {

// Returns -1 for an unlisted name, which Play takes as failure. With clips {a, b} and lengths {2},
// a lasts 2 seconds and b the fallback of 1.
float Animation::LengthOf(const std::string& name) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == name) return i < lengths.size() ? lengths[i] : 1.f;
  return -1.f;
}

bool Animation::Play() {
  if (clip.empty()) {
    world().log().Warning("Animation on \"" + name() + "\": no default clip");
    return false;
  }
  return Play(clip);
}

bool Animation::Play(const std::string& n) {
  float len = LengthOf(n);
  if (len < 0 && n == clip && clips.empty()) len = 1.f;  // a lone default clip without a table
  if (len < 0) {
    world().log().Warning("Animation on \"" + name() + "\": no clip \"" + n + "\"");
    return false;
  }
  // Reached only once the name is accepted, so a refused clip leaves the current one playing.
  playing_ = n;
  until_ = world().time().time + len;
  played_.Add(n);
  return true;
}

void Animation::Stop() { playing_.clear(); }

// Naming a clip that is not the current one changes nothing.
void Animation::Stop(const std::string& n) {
  if (playing_ == n) playing_.clear();
}

bool Animation::IsPlaying(const std::string& n) const { return !n.empty() && playing_ == n && isPlaying(); }

// Looping is read at each call, so switching it on after the end time makes the clip count as
// playing again until stopped.
bool Animation::isPlaying() const { return !playing_.empty() && (loop || world().time().time < until_); }

void Animation::Start() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::Register(TypeBuilder<Animation>& t) {
  using Strings = std::vector<std::string>;
  t.field<&Animation::clip>("clip")
      .field<&Animation::clips>("clips")
      .field<&Animation::lengths>("lengths")
      .field<&Animation::playAutomatically>("playAutomatically")
      .field<&Animation::loop>("loop")
      .property<bool>("isPlaying", [](const Animation& a) { return a.isPlaying(); }, [](Animation&, bool) {}, kState)
      .property<Strings>("clipsPlayed",
                         [](const Animation& a) { return Strings(a.clipsPlayed().items().begin(), a.clipsPlayed().items().end()); },
                         [](Animation&, const Strings&) {}, kState);
}

}  // namespace engine
