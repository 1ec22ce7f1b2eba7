/*
 * Playback is kept as deadlines on the game clock: Play and PlayOneShot add Duration to the
 * current time, and isPlaying compares the clock with the results. Both pass through Record, which
 * logs to the source and to the world's shared AudioLog. Listener volume and pause live in shared
 * per-world state and do not alter the recorded volumes.
 */
#include "engine/media/audio_source.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace engine {

// Pitch counts by magnitude: a 3 second clip at pitch -2 lasts 1.5 seconds. A negative clip length
// counts as 0.
double AudioSource::Duration(const AudioClip* c) const {
  float p = std::fabs(pitch);
  if (!c) return 0;
  if (p < 1e-6f) return std::numeric_limits<double>::infinity();  // a stalled source never ends
  return std::max(0.f, c->length) / p;
}

void AudioSource::Record(const AudioClip* c, float vol, bool oneShot) {
  AudioPlay p{c ? c->id() : "", name(), vol, pitch, oneShot, transform()->position(), world().time().time};
  // Copy first, then move: swapping these two lines would store a moved-from entry on the source.
  played_.Add(p);
  world().Shared<AudioLog>().plays.Add(std::move(p));
}

void AudioSource::Play() {
  if (!clip) {
    world().log().Warning("AudioSource on \"" + name() + "\": no clip to play");
    return;
  }
  // An inactive source returns without a record, but the missing-clip warning above still comes
  // first.
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  until_ = world().time().time + Duration(clip);
  // Muting does not prevent playback; the play is timed as usual and recorded at volume 0.
  Record(clip, mute ? 0.f : volume, false);
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
  if (!c) {
    world().log().Warning("AudioSource on \"" + name() + "\": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  // All one-shots share one deadline, the latest. If one ends at 5 and a new one would end at 4,
  // it stays 5.
  oneShotUntil_ = std::max(oneShotUntil_, world().time().time + Duration(c));
  Record(c, mute ? 0.f : volume * volumeScale, true);
}

void AudioSource::Stop() {
  playing_ = false;
  oneShotUntil_ = 0;
}

bool AudioSource::isPlaying() const {
  double now = world().time().time;
  // playing_ stays set after until_ passes, so switching loop on later makes a finished source
  // count as playing again.
  return (playing_ && (loop || now < until_)) || now < oneShotUntil_;
}

AudioSource* AudioSource::PlayClipAtPoint(World& world, const AudioClip* clip, Vector3 position, float volume) {
  if (!clip) {
    world.log().Warning("PlayClipAtPoint without a clip");
    return nullptr;
  }
  GameObject* go = world.CreateObject("One shot audio");
  go->transform()->set_position(position);
  auto* src = go->AddComponent<AudioSource>();
  src->clip = clip;
  src->volume = volume;
  src->spatialBlend = 1.f;
  // Position, clip and volume must be set before this call, because Record copies them at that
  // moment.
  src->Play();
  world.Destroy(go, static_cast<float>(src->Duration(clip)));
  return src;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Register(TypeBuilder<AudioSource>& t) {
  // isPlaying and played have empty setters, so writing them through reflection has no effect.
  t.field<&AudioSource::clip>("clip")
      .field<&AudioSource::volume>("volume")
      .field<&AudioSource::pitch>("pitch")
      .field<&AudioSource::loop>("loop")
      .field<&AudioSource::mute>("mute")
      .field<&AudioSource::playOnAwake>("playOnAwake")
      .field<&AudioSource::spatialBlend>("spatialBlend")
      .property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); }, [](AudioSource&, bool) {}, kState)
      .property<std::vector<std::string>>(
          "played",
          [](const AudioSource& s) {
            std::vector<std::string> out;
            for (const auto& p : s.played().items()) out.push_back(p.clip);
            return out;
          },
          [](AudioSource&, const std::vector<std::string>&) {}, kState)
      .method<&AudioSource::Play>("Play")
      .method<&AudioSource::Stop>("Stop");
}

Transform* AudioListener::Ears(World& world) {
  Camera* main = Camera::main(world);
  if (main)
    for (AudioListener* l : main->gameObject()->GetComponents<AudioListener>())
      if (l->isActiveAndEnabled()) return l->transform();
  if (auto* l = world.FindObjectOfType<AudioListener>()) return l->transform();
  return main ? main->transform() : nullptr;
}

float AudioListener::volume(World& world) { return world.Shared<AudioListenerState>().volume; }
void AudioListener::set_volume(World& world, float v) {
  // NaN and infinity become full volume, not silence; 1.5 clamps to 1 and -0.2 to 0.
  world.Shared<AudioListenerState>().volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}
bool AudioListener::pause(World& world) { return world.Shared<AudioListenerState>().pause; }
void AudioListener::set_pause(World& world, bool p) { world.Shared<AudioListenerState>().pause = p; }
void AudioListener::Register(TypeBuilder<AudioListener>&) {}

}  // namespace engine
