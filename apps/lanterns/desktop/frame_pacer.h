#pragma once
// Keeps the desktop loop to the game's frame-rate wish: with a target of N frames a second no
// frame starts sooner than 1/N s after the one before (a late frame does not make the next one
// early, so a stall is not caught up in a burst).
#include <chrono>

namespace lanterns {

/// The frames per second the desktop aims at when the game names no target.
inline constexpr int kDefaultFrameRate = 60;

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  /// How long to wait before the frame that may start at `now`, given the target (frames per
  /// second; 0 or less: the platform's default of kDefaultFrameRate).
  Clock::duration WaitBefore(Clock::time_point now, int targetFrameRate);
  /// Waits as WaitBefore says.
  void Pace(int targetFrameRate);

 private:
  Clock::time_point next_{};
};

}  // namespace lanterns
