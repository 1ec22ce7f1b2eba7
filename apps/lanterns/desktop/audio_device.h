#pragma once
// The sound card, through SDL: a stereo float stream whose callback (on SDL's audio thread)
// runs the mixer. The game thread only feeds the mixer's queue.
#include <memory>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/voice_streams.h"

namespace lanterns {

class AudioDevice {
 public:
  /// Opens the default output; null with `error` set when there is none (play goes on silent).
  static std::unique_ptr<AudioDevice> Open(std::string& error);
  ~AudioDevice();
  engine::SoundMixer& mixer() { return *mixer_; }
  /// The players' voices the mixer plays beside the clips.
  engine::VoiceStreams& voices() { return *voices_; }

 private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  unsigned device_ = 0;
  std::unique_ptr<engine::VoiceStreams> voices_;  // before mixer_: the mixer reads it
  std::unique_ptr<engine::SoundMixer> mixer_;
};

}  // namespace lanterns
