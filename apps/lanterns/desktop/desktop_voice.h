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

/// Samples handed from an audio thread to the main thread: at most `capacity` wait, the oldest
/// going first when nobody reads.
class CaptureBuffer {
 public:
  explicit CaptureBuffer(std::size_t capacity) : capacity_(capacity) {}
  /// Audio thread.
  void Write(const float* samples, std::size_t count);
  /// Main thread: up to `max` samples into `out`, oldest first; returns how many.
  std::size_t Read(float* out, std::size_t max);
  std::size_t size() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<float> samples_;
};

/// The default microphone: mono samples at the voice rate, captured on SDL's audio thread into
/// a buffer of at most a second, read by the recorder on the main thread.
class SdlMicrophone : public platform::voice::CaptureSource {
 public:

  /// Opens the default capture device; null with `error` set when there is none.
  static std::shared_ptr<SdlMicrophone> Open(std::string& error);
  ~SdlMicrophone() override;
  std::size_t Read(double /*now*/, float* out, std::size_t max) override { return buffer_.Read(out, max); }

 private:
  SdlMicrophone() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  unsigned device_ = 0;
  CaptureBuffer buffer_{platform::voice::kSampleRate};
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
