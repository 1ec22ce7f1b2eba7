/*
 * Keeps a bounded queue of log lines, optionally echoed through spdlog, and answers queries over
 * the lines still held. written_ keeps counting when lines are dropped or cleared, which lets
 * Since turn a cursor into a queue position.
 */
#include "engine/core/log.h"

#include <spdlog/spdlog.h>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string text) {
  if (echo_) {
    switch (level) {
      case LogLevel::Info: spdlog::info("{}{}", prefix_, text); break;
      case LogLevel::Warning: spdlog::warn("{}{}", prefix_, text); break;
      case LogLevel::Error: spdlog::error("{}{}", prefix_, text); break;
    }
  }
  // Must follow the echo, since text is moved away here. The frame is read through the pointer at
  // each write, so its source must outlive the logging.
  lines_.push_back({level, std::move(text), frame_ ? *frame_ : 0});
  ++written_;
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

std::deque<LogLine> Log::Since(std::size_t since) const {
  std::deque<LogLine> out;
  // Number of lines no longer held. With 20005 written and 20000 held, first is 5, so a cursor of
  // 20003 starts at index 19998 and yields two lines. A cursor older than first starts at the
  // oldest line held; the comparison avoids unsigned wrap.
  std::size_t first = written_ - lines_.size();
  for (std::size_t i = since > first ? since - first : 0; i < lines_.size(); ++i) out.push_back(lines_[i]);
  return out;
}

std::size_t Log::Count(LogLevel level) const {
  std::size_t n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}

bool Log::Contains(std::string_view needle) const {
  for (const auto& l : lines_)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

bool Log::Contains(LogLevel level, std::string_view needle) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace engine
