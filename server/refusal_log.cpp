/*
 * Sums up refusals per reason and writes them as occasional lines. Count adds to a reason's
 * tallies and writes at once if its interval is over, otherwise it sets `pending_`. Flush must be
 * called regularly to write what waited, as no timer runs here. Both compare the caller's `now`,
 * in the same unit as the interval, with the reason's last line.
 */
#include "server/refusal_log.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {
// Addresses remembered per reason between two lines; a storm from more is summed.
constexpr std::size_t kAddressesPerLine = 256;
// Addresses a line names, most refused first.
constexpr std::size_t kAddressesNamed = 5;
}  // namespace

RefusalLog::RefusalLog(std::function<void(const std::string&)> log, double interval)
    : log_(std::move(log)), interval_(interval) {}

void RefusalLog::Count(const std::string& reason, const std::string& address, double now, const std::string& detail) {
  Reason& r = reasons_[reason];
  r.lastDetail = detail;
  ++r.sinceLine;
  ++r.total;
  ++total_;
  const std::string& key = address.empty() ? std::string("a local link") : address;
  if (auto it = r.byAddress.find(key); it != r.byAddress.end()) ++it->second;
  else if (r.byAddress.size() < kAddressesPerLine) r.byAddress.emplace(key, 1);
  else ++r.otherAddresses;
  // The first refusal after a quiet second is told at once; the rest wait for the interval.
  if (now - r.lastLine >= interval_) Write(reason, r, now);
  else pending_ = true;
}

void RefusalLog::Flush(double now) {
  if (!pending_) return;
  // Cleared first, then set again if some reason is still inside its interval.
  pending_ = false;
  for (auto& [reason, r] : reasons_) {
    if (r.sinceLine == 0) continue;
    if (now - r.lastLine >= interval_) Write(reason, r, now);
    else pending_ = true;
  }
}

std::uint64_t RefusalLog::Total(const std::string& reason) const {
  auto it = reasons_.find(reason);
  return it == reasons_.end() ? 0 : it->second.total;
}

void RefusalLog::Write(const std::string& reason, Reason& r, double now) {
  std::vector<std::pair<std::uint64_t, const std::string*>> top;
  for (auto& [a, n] : r.byAddress) top.emplace_back(n, &a);
  std::size_t named = std::min(kAddressesNamed, top.size());
  std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(named), top.end(),
                    [](auto& x, auto& y) { return x.first > y.first || (x.first == y.first && *x.second < *y.second); });
  std::string line = reason + ": " + std::to_string(r.sinceLine) + (r.sinceLine == 1 ? " time" : " times");
  // lastLine starts at -1e18, so this is false only for a reason's first line.
  if (r.lastLine > -1e17) line += " since the last such line";
  line += " (";
  for (std::size_t i = 0; i < named; ++i)
    line += (i ? ", " : "") + std::to_string(top[i].first) + " from " + *top[i].second;
  // With seven addresses, the two least refused join those past the bound, so the counts add up to
  // sinceLine.
  std::uint64_t rest = r.otherAddresses;
  for (std::size_t i = named; i < top.size(); ++i) rest += top[i].first;
  if (rest) line += ", " + std::to_string(rest) + " from other addresses";
  line += ")";
  if (!r.lastDetail.empty()) line += ", the last: " + r.lastDetail;
  line += "; " + std::to_string(r.total) + " in all";
  if (log_) log_(line);
  // Only the tallies since the last line restart; `total` goes on.
  r.byAddress.clear();
  r.otherAddresses = 0;
  r.sinceLine = 0;
  r.lastLine = now;
}

}  // namespace server
