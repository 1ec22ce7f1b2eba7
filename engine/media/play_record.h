#pragma once
// A bounded record of what a presentation component played, for tests and dumps.
#include <cstddef>
#include <deque>

namespace engine {

template <class T> class PlayRecord {
 public:
  /// Entries kept; older ones drop off (the total still counts them).
  static constexpr std::size_t kMax = 256;
  void Add(T item) {
    items_.push_back(std::move(item));
    if (items_.size() > kMax) items_.pop_front();
    ++total_;
  }
  const std::deque<T>& items() const { return items_; }
  std::size_t total() const { return total_; }
  bool empty() const { return items_.empty(); }
  const T& back() const { return items_.back(); }
  void Clear() { items_.clear(); }

 private:
  std::deque<T> items_;
  std::size_t total_ = 0;
};

}  // namespace engine
