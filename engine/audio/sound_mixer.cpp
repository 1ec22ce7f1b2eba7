/*
 * Plays up to a fixed number of clips at once and sums them into a stereo block. Mix first empties
 * the command queue through Apply, which starts, changes or frees voice slots, then resamples each
 * playing clip into the output. Attached player voices are added next, and the limiter runs last
 * so that it covers the full sum. A null clip pointer marks a free slot.
 */
#include "engine/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_data.h"
#include "engine/audio/voice_streams.h"

namespace engine {

// A freed slot keeps its old number, so the clip is tested too. Null is normal here: the voice may
// have ended or been replaced before its command arrived.
SoundMixer::Voice* SoundMixer::Find(std::uint32_t id) {
  for (Voice& v : voices_)
    if (v.clip && v.id == id) return &v;
  return nullptr;
}

void SoundMixer::Apply(const SoundCommand& c) {
  switch (c.kind) {
    case SoundCommand::Kind::SetMaster:
      master_ = std::clamp(c.gain, 0.f, 4.f);
      return;
    case SoundCommand::Kind::Stop:
      if (Voice* v = Find(c.voice)) v->clip = nullptr;
      return;
    case SoundCommand::Kind::Update:
      if (Voice* v = Find(c.voice)) {
        v->gain = c.gain;
        v->pan = std::clamp(c.pan, -1.f, 1.f);
        v->pitch = c.pitch;
      }
      return;
    case SoundCommand::Kind::Play: {
      // An empty clip would leave Mix with no sample to read and a loop length of zero.
      if (!c.clip || c.clip->frames() == 0) return;
      Voice* slot = nullptr;
      for (Voice& v : voices_)
        if (!v.clip) {
          slot = &v;
          break;
        }
      // With each slot taken, the voice with the lowest start count gives way. Later commands for
      // its number find nothing and do nothing.
      if (!slot)
        slot = &*std::min_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.started < b.started; });
      *slot = {c.voice, c.clip, 0, c.gain, std::clamp(c.pan, -1.f, 1.f), c.pitch, c.loop, ++plays_};
      return;
    }
  }
}

void SoundMixer::Mix(float* out, int frames) {
  SoundCommand c;
  while (queue_.Pop(c)) Apply(c);
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.f);
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const ClipData& clip = *v.clip;
    const std::size_t n = clip.frames();
    // Clip frames per output frame: 44100 Hz into 48000 Hz at pitch 1 steps by 0.91875. The sign
    // of the pitch is dropped, so a negative one plays forwards.
    const double step = static_cast<double>(clip.sampleRate) / rate_ * std::clamp(std::fabs(v.pitch), 0.05f, 4.f);
    // Equal-power pan: the middle is as loud as either side.
    const float angle = (v.pan + 1.f) * 0.785398f;
    // The factor of root two brings the middle to a gain of 1 on both sides; hard left gives 1.414
    // and 0.
    const float gl = std::cos(angle) * 1.41421f * v.gain * master_, gr = std::sin(angle) * 1.41421f * v.gain * master_;
    for (int f = 0; f < frames; ++f) {
      if (v.position >= static_cast<double>(n)) {
        if (!v.loop) {
          v.clip = nullptr;
          break;
        }
        // The remainder keeps the fraction past the end, so a loop does not drift, and it copes
        // with a step longer than the clip.
        v.position = std::fmod(v.position, static_cast<double>(n));
      }
      std::size_t i = static_cast<std::size_t>(v.position);
      // The last frame blends towards the first in a loop and holds its own value otherwise.
      std::size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
      float t = static_cast<float>(v.position - static_cast<double>(i));
      float l, r;
      if (clip.channels == 2) {
        l = clip.samples[i * 2] + (clip.samples[j * 2] - clip.samples[i * 2]) * t;
        r = clip.samples[i * 2 + 1] + (clip.samples[j * 2 + 1] - clip.samples[i * 2 + 1]) * t;
      } else {
        l = r = clip.samples[i] + (clip.samples[j] - clip.samples[i]) * t;
      }
      out[f * 2] += l * gl;
      out[f * 2 + 1] += r * gr;
      v.position += step;
    }
  }
  if (voiceStreams_) voiceStreams_->MixInto(out, frames, master_);
  // A soft limit keeps many loud voices from clipping harshly.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

int SoundMixer::activeVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.clip != nullptr;
  return n;
}

}  // namespace engine
