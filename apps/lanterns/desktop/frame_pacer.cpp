#include "apps/lanterns/desktop/frame_pacer.h"

#include <thread>

namespace lanterns {

FramePacer::Clock::duration FramePacer::WaitBefore(Clock::time_point now, int targetFrameRate) {
  int fps = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  Clock::duration wait = next_ > now ? next_ - now : Clock::duration::zero();
  Clock::time_point start = now + wait;
  // Measured from when this frame starts: one that came late pushes the schedule back.
  next_ = start + period;
  return wait;
}

void FramePacer::Pace(int targetFrameRate) {
  Clock::duration wait = WaitBefore(Clock::now(), targetFrameRate);
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace lanterns
