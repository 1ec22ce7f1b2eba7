/*
 * Buffers each talker's samples between the game thread, which adds them, and the audio thread,
 * which resamples and mixes them. One mutex guards the streams and the drop count. Push cleans the
 * values and trims the backlog, and MixInto consumes samples as it plays them. A drained stream
 * keeps its place among the allowed talkers until Stop removes it.
 */
#include "engine/audio/voice_streams.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VoiceStreams::Push(int id, const float* samples, std::size_t count, int inputRate, float gain, float pan) {
  if (!samples || count == 0 || inputRate <= 0 || inputRate > 192000) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = streams_.find(id);
  if (it == streams_.end()) {
    if (streams_.size() >= kMaxStreams) {
      // Only a new talker is turned away; those already in the map can go on adding samples.
      dropped_ += count;
      return;
    }
    it = streams_.emplace(id, Stream{}).first;
  }
  Stream& s = it->second;
  s.rate = inputRate;
  s.gain = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 0.f;
  s.pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
  // A NaN let through here would spoil the sum of all sounds in the block, so it becomes silence.
  for (std::size_t i = 0; i < count; ++i) s.samples.push_back(std::isfinite(samples[i]) ? samples[i] : 0.f);
  // At 48000 Hz the cap is 24000 samples. With 23500 waiting, a push of 960 drops the oldest 460,
  // which keeps the delay within half a second.
  const auto cap = static_cast<std::size_t>(kMaxBufferedSeconds * inputRate);
  if (s.samples.size() > cap) {
    std::size_t extra = s.samples.size() - cap;
    s.samples.erase(s.samples.begin(), s.samples.begin() + static_cast<std::ptrdiff_t>(extra));
    dropped_ += extra;
  }
}

void VoiceStreams::Stop(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  streams_.erase(id);
}

void VoiceStreams::MixInto(float* out, int frames, float master) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, s] : streams_) {
    // Equal-power pan, as the mixer's own voices.
    const float angle = (s.pan + 1.f) * 0.785398f;
    const float gl = std::cos(angle) * 1.41421f * s.gain * master, gr = std::sin(angle) * 1.41421f * s.gain * master;
    const double step = static_cast<double>(s.rate) / outputRate_;
    // Adds to what the buffer already holds. When the samples run out, the rest of the block is
    // left as it was.
    for (int f = 0; f < frames && !s.samples.empty(); ++f) {
      // Linear between the current input sample and the next (the last one holds until more come).
      float a = s.samples[0], b = s.samples.size() > 1 ? s.samples[1] : a;
      float v = a + (b - a) * static_cast<float>(s.position);
      out[f * 2] += v * gl;
      out[f * 2 + 1] += v * gr;
      // 16000 Hz into 48000 Hz steps by a third, so each input sample is used up after three
      // output frames.
      s.position += step;
      while (s.position >= 1.0 && !s.samples.empty()) {
        s.samples.pop_front();
        s.position -= 1.0;
      }
    }
  }
}

std::size_t VoiceStreams::buffered(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = streams_.find(id);
  return it == streams_.end() ? 0 : it->second.samples.size();
}

std::size_t VoiceStreams::dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

}  // namespace engine
