#pragma once
// Voice on a desktop: the microphone captured through SDL for the recorder, and the other
// players' decoded voices played through the sound card's mixer, each from where it speaks.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/voice/voice_devices.h"

namespace engine { class VoiceStreams; }

namespace lanterns {

/// The default microphone: mono samples at the voice rate, captured on SDL's audio thread into
/// a buffer of at most a second (the oldest samples go when nobody reads), read on the main thread.
class SdlMicrophone : public platform::voice::CaptureSource {
 public:
  /// Samples kept waiting at most.
  static constexpr std::size_t kMaxBuffered = platform::voice::kSampleRate;

  /// Opens the default capture device; null with `error` set when there is none.
  static std::shared_ptr<SdlMicrophone> Open(std::string& error);
  ~SdlMicrophone() override;
  std::size_t Read(double now, float* out, std::size_t max) override;

  /// What the audio thread does with a captured block (public for tests).
  void Captured(const float* samples, std::size_t count);

 private:
  SdlMicrophone() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  unsigned device_ = 0;
  std::mutex mutex_;
  std::deque<float> buffer_;
};

/// Hands decoded voices to the mixer's voice streams.
class MixerVoiceSink : public platform::voice::PlaybackSink {
 public:
  explicit MixerVoiceSink(engine::VoiceStreams& streams) : streams_(streams) {}
  void Play(int actor, const float* samples, std::size_t count, float gain, float pan) override;
  void Stop(int actor) override;

 private:
  engine::VoiceStreams& streams_;
};

}  // namespace lanterns
