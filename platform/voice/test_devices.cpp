/*
 * Stands in for audio hardware and measures the result: ToneSource generates a sine paced by the
 * clock it is given, RecordingSink stores what each actor played, and Rms and DominantFrequency
 * reduce those samples to loudness and pitch.
 */
#include "platform/voice/test_devices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::voice {

std::size_t ToneSource::Read(double now, float* out, std::size_t max) {
  // The first call only starts the clock, so it yields no samples.
  if (start_ < 0) start_ = now;
  // Counted from the start, not from the last call, so rounding never adds up: 1/60 s makes 800
  // samples due. Whatever exceeds max stays owed to the next call.
  long long due = std::llround((now - start_) * kSampleRate);
  std::size_t n = static_cast<std::size_t>(std::clamp<long long>(due - produced_, 0, static_cast<long long>(max)));
  for (std::size_t i = 0; i < n; ++i) {
    // Time follows the running total, which keeps the wave unbroken across calls.
    double t = static_cast<double>(produced_ + static_cast<long long>(i)) / kSampleRate;
    out[i] = amplitude_ * static_cast<float>(std::sin(2 * std::numbers::pi * frequency_ * t));
  }
  produced_ += static_cast<long long>(n);
  return n;
}

void RecordingSink::Play(int actor, const float* samples, std::size_t count, float gain, float pan) {
  auto& v = heard[actor];
  lastGain[actor] = gain;
  lastPan[actor] = pan;
  for (std::size_t i = 0; i < count && v.size() < maxSamplesPerActor; ++i) v.push_back(samples[i] * gain);
}

float Rms(const std::vector<float>& s) {
  if (s.empty()) return 0.f;
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float DominantFrequency(const std::vector<float>& s, float lowHz, float highHz, float stepHz) {
  float best = 0.f;
  double bestPower = -1;
  for (float f = lowHz; f <= highHz; f += stepHz) {
    // One bin of the discrete Fourier transform at f (Goertzel would do the same work).
    double re = 0, im = 0, w = 2 * std::numbers::pi * f / kSampleRate;
    for (std::size_t i = 0; i < s.size(); ++i) {
      re += s[i] * std::cos(w * static_cast<double>(i));
      im += s[i] * std::sin(w * static_cast<double>(i));
    }
    double power = re * re + im * im;
    // Strictly greater, so the lowest frequency wins a tie, and empty input returns lowHz.
    if (power > bestPower) {
      bestPower = power;
      best = f;
    }
  }
  return best;
}

}  // namespace platform::voice
