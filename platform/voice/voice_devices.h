#pragma once
// Where voice comes from and where it goes: the microphone behind a capture source, the
// speakers behind a playback sink. Headless clients get none (the recorder then sends nothing
// and voices are decoded but not heard); the desktop client plugs in its audio devices and
// tests plug in a tone and a recording sink. Both are called on the main thread only; a
// device fed from an audio thread keeps its own buffer behind its own lock.
#include <cstddef>
#include <memory>

namespace engine {
class World;
}

namespace platform::voice {

/// Samples per second of every voice stream (mono).
inline constexpr int kSampleRate = 48000;
/// One frame is 20 ms: the unit the recorder encodes and sends.
inline constexpr int kFrameSamples = kSampleRate / 50;

/// The microphone: mono samples in -1..1 at kSampleRate.
class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  /// Writes up to `max` samples captured since the last call into `out` and returns how many.
  /// `now` is the world's clock in seconds (a live microphone ignores it; a test tone uses it
  /// to produce exactly the samples that game time covers).
  virtual std::size_t Read(double now, float* out, std::size_t max) = 0;
};

/// The speakers: one stream per talking player, already decoded.
class PlaybackSink {
 public:
  virtual ~PlaybackSink() = default;
  /// Plays one frame of player `actor`'s voice: `count` mono samples at kSampleRate, to be
  /// scaled by `gain` (0..1, from the distance to the listener) and placed at `pan`
  /// (-1 left .. 1 right).
  virtual void Play(int actor, const float* samples, std::size_t count, float gain, float pan) = 0;
  /// Player `actor`'s voice has ended (the character is gone); drop what is buffered for it.
  virtual void Stop(int /*actor*/) {}
};

/// A world's voice devices (world.Shared<voice::VoiceDevices>()); either may be null.
struct VoiceDevices {
  std::shared_ptr<CaptureSource> capture;
  std::shared_ptr<PlaybackSink> playback;
  static VoiceDevices& Of(engine::World& world);
};

}  // namespace platform::voice
