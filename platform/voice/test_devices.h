#pragma once
// Voice devices without hardware: a pure tone for a microphone and a sink that keeps what it
// was given to play, so a test can measure what a client heard.
#include <map>
#include <vector>

#include "platform/voice/voice_devices.h"

namespace platform::voice {

/// A sine tone at `frequency` Hz and `amplitude` 0..1, as many samples as game time covers.
class ToneSource : public CaptureSource {
 public:
  ToneSource(float frequency, float amplitude) : frequency_(frequency), amplitude_(amplitude) {}
  std::size_t Read(double now, float* out, std::size_t max) override;

 private:
  float frequency_, amplitude_;
  double start_ = -1;
  long long produced_ = 0;
};

/// Keeps every sample played per talking player, already scaled by its gain.
class RecordingSink : public PlaybackSink {
 public:
  void Play(int actor, const float* samples, std::size_t count, float gain, float pan) override;
  void Stop(int actor) override { stopped.push_back(actor); }

  /// The samples heard from each actor, gain applied, in arrival order.
  std::map<int, std::vector<float>> heard;
  /// The last gain and pan each actor was played with.
  std::map<int, float> lastGain, lastPan;
  std::vector<int> stopped;
  /// Samples kept per actor at most (a minute); later ones are counted but not kept.
  std::size_t maxSamplesPerActor = static_cast<std::size_t>(kSampleRate) * 60;
};

/// Root mean square of `s` (0 for none).
float Rms(const std::vector<float>& s);
/// The frequency in [lowHz, highHz] (in steps of `stepHz`) with the most energy in `s`.
float DominantFrequency(const std::vector<float>& s, float lowHz, float highHz, float stepHz);

}  // namespace platform::voice
