#pragma once
// Commands from the game thread to the audio thread through a fixed ring: one writer, one
// reader, no locks, no allocation. A full ring drops the command and counts it (the mixer
// never waits on the game, and the game never waits on the mixer).
#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

struct ClipData;

struct SoundCommand {
  enum class Kind : std::uint8_t { Play, Update, Stop, SetMaster };
  Kind kind = Kind::Play;
  /// The voice the command is about (the game thread hands out the numbers).
  std::uint32_t voice = 0;
  /// Play: the samples (owned by the clip cache, which outlives the mixer's use of them).
  const ClipData* clip = nullptr;
  float gain = 1.f;
  /// -1 left .. 1 right.
  float pan = 0.f;
  float pitch = 1.f;
  bool loop = false;
};

template <std::size_t N> class SpscRing {
  static_assert((N & (N - 1)) == 0, "a power of two");

 public:
  /// Game thread. False (and counted) when the ring is full.
  bool Push(const SoundCommand& c) {
    std::size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= N) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    items_[head & (N - 1)] = c;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  /// Audio thread. False when empty.
  bool Pop(SoundCommand& out) {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    out = items_[tail & (N - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  std::size_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  std::array<SoundCommand, N> items_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
  std::atomic<std::size_t> dropped_{0};
};

using SoundQueue = SpscRing<1024>;

}  // namespace engine
