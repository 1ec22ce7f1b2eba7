#pragma once
// A world's log: info / warning / error lines kept for tests and echoed by apps.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  long frame;
};

class Log {
 public:
  /// Lines older than this many are dropped so a long run cannot grow without bound.
  static constexpr std::size_t kMaxLines = 20000;

  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);

  const std::deque<LogLine>& lines() const { return lines_; }
  /// Total lines written so far (including dropped ones); a cursor for "lines since".
  std::size_t written() const { return written_; }
  /// Lines written since the cursor `since` (a value of written()).
  std::deque<LogLine> Since(std::size_t since) const;
  std::size_t Count(LogLevel level) const;
  bool Contains(std::string_view needle) const;
  bool Contains(LogLevel level, std::string_view needle) const;
  void Clear() { lines_.clear(); }

  /// When set, every line is also printed to stderr with this prefix (apps turn it on).
  void EchoToStderr(std::string prefix) { echo_ = true; prefix_ = std::move(prefix); }
  void SetFrameSource(const long* frame) { frame_ = frame; }

 private:
  std::deque<LogLine> lines_;
  std::size_t written_ = 0;
  bool echo_ = false;
  std::string prefix_;
  const long* frame_ = nullptr;
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
