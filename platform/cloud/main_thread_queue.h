#pragma once
// Work handed to a world's main thread from any thread, run in order at the next pump.
#include <functional>
#include <mutex>
#include <vector>

namespace platform::cloud {

class MainThreadQueue {
 public:
  /// Queues `f` (any thread).
  void Post(std::function<void()> f) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(f));
  }
  /// Runs what was queued before this call, in order (main thread). Work posted while it runs
  /// waits for the next pump, so one frame's delivery cannot loop forever.
  void Pump() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(queue_);
    }
    for (auto& f : now) f();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace platform::cloud
