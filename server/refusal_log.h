#pragma once
// Refusals counted instead of logged one by one: a reconnect storm from one address would
// otherwise write a line per attempt. Each reason gets at most one line a second, naming the
// addresses it came from with their counts; the total is kept for the status line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace server {

class RefusalLog {
 public:
  /// `log` takes the summary lines; `interval` is the least time between two of one reason.
  explicit RefusalLog(std::function<void(const std::string&)> log, double interval = 1.0);
  /// One refusal for `reason` (one of the server's fixed texts) from `address` at `now`;
  /// `detail` (the last one is shown) may say more about this one.
  void Count(const std::string& reason, const std::string& address, double now, const std::string& detail = {});
  /// Writes the lines whose interval is over; cheap when there is nothing to write.
  void Flush(double now);
  /// Refusals counted since the start, of every reason.
  std::uint64_t total() const { return total_; }
  /// Refusals of one reason since the start.
  std::uint64_t Total(const std::string& reason) const;

 private:
  struct Reason {
    std::map<std::string, std::uint64_t> byAddress;  // since the last line, bounded
    std::uint64_t otherAddresses = 0;                // past the bound
    std::uint64_t sinceLine = 0, total = 0;
    std::string lastDetail;
    double lastLine = -1e18;
  };
  void Write(const std::string& reason, Reason& r, double now);
  std::function<void(const std::string&)> log_;
  double interval_;
  std::map<std::string, Reason> reasons_;  // reasons are the server's own texts: a few
  std::uint64_t total_ = 0;
  bool pending_ = false;
};

}  // namespace server
