#pragma once
// The audio thread's side: voices playing clips, mixed into interleaved stereo floats. Commands
// arrive through the queue and are applied at the start of each block.
#include <array>
#include <cstdint>

#include "engine/audio/sound_queue.h"

namespace engine {

class VoiceStreams;

class SoundMixer {
 public:
  /// The most voices heard at once; a play beyond them replaces the oldest voice.
  static constexpr int kMaxVoices = 48;

  explicit SoundMixer(int sampleRate) : rate_(sampleRate) {}

  /// Fills `frames` stereo frames (2 x frames floats). Audio thread only.
  void Mix(float* out, int frames);
  SoundQueue& queue() { return queue_; }
  /// Players' voices mixed in after the clips, under the same master volume (they must outlive
  /// the mixer's use; set before the audio thread starts).
  void AttachVoices(VoiceStreams* voices) { voiceStreams_ = voices; }
  /// Voices playing after the last Mix (for tests).
  int activeVoices() const;

 private:
  struct Voice {
    std::uint32_t id = 0;
    const ClipData* clip = nullptr;
    double position = 0;  // in the clip's frames
    float gain = 1, pan = 0, pitch = 1;
    bool loop = false;
    std::uint64_t started = 0;
  };
  void Apply(const SoundCommand& c);
  Voice* Find(std::uint32_t id);

  int rate_;
  float master_ = 1.f;
  std::array<Voice, kMaxVoices> voices_{};
  std::uint64_t plays_ = 0;
  SoundQueue queue_;
  VoiceStreams* voiceStreams_ = nullptr;
};

}  // namespace engine
