#pragma once
// Players' voices on their way into the mixer: per talker, decoded mono samples the game
// thread adds as they arrive and the audio thread plays at the output's rate, with the gain and
// pan they came with. The lock is held only while a frame's samples are added or one output
// block is mixed (microseconds), never across a game frame.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>

namespace engine {

class VoiceStreams {
 public:
  /// Seconds of a talker's voice kept waiting at most: a stalled output drops the oldest.
  static constexpr double kMaxBufferedSeconds = 0.5;
  /// The most talkers heard at once; a new one beyond them is not played.
  static constexpr std::size_t kMaxStreams = 16;

  explicit VoiceStreams(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 48000) {}

  /// Game thread: `count` mono samples of talker `id` at `inputRate`, to be played at `gain`
  /// (0..1) and `pan` (-1 left .. 1 right).
  void Push(int id, const float* samples, std::size_t count, int inputRate, float gain, float pan);
  /// Game thread: talker `id` is gone; what is waiting of them is dropped.
  void Stop(int id);
  /// Audio thread: adds every talker into `frames` interleaved stereo frames, times `master`.
  void MixInto(float* out, int frames, float master);

  /// Samples of talker `id` still waiting (tests), and samples dropped for a full buffer.
  std::size_t buffered(int id) const;
  std::size_t dropped() const;

 private:
  struct Stream {
    std::deque<float> samples;
    double position = 0;  // fraction of the way to the next input sample
    int rate = 48000;
    float gain = 1, pan = 0;
  };
  const int outputRate_;
  mutable std::mutex mutex_;
  std::map<int, Stream> streams_;
  std::size_t dropped_ = 0;
};

}  // namespace engine
