#pragma once
// A callback list of the ad network: listeners added with a token, fired in the order added.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args> class AdEvent {
 public:
  /// Adds a listener; returns its token for Remove.
  int Add(std::function<void(Args...)> f) {
    listeners_.emplace_back(++next_, std::move(f));
    return next_;
  }
  void Remove(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
  }
  /// Calls every listener present when it starts; one removed on the way is skipped.
  void Fire(Args... args) const {
    auto copy = listeners_;
    for (auto& [token, f] : copy) {
      bool live = std::any_of(listeners_.begin(), listeners_.end(), [t = token](const auto& l) { return l.first == t; });
      if (live) f(args...);
    }
  }
  std::size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
  int next_ = 0;
};

}  // namespace platform::ads
