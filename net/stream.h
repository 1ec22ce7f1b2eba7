#pragma once
// A state stream's values: written by the owner's components, read back in the same order.
#include <string>
#include <vector>

#include "engine/math/value.h"

namespace engine { class Log; }

namespace net {

class StreamWriter {
 public:
  /// Appends a value (bool, int, float, string, vectors, quaternions, arrays).
  template <class T> void Send(const T& v) { values_.emplace_back(engine::Value(v)); }
  void Send(const char* s) { values_.emplace_back(std::string(s)); }
  void SendValue(engine::Value v) { values_.push_back(std::move(v)); }
  const std::vector<engine::Value>& values() const { return values_; }
  std::vector<engine::Value>& values() { return values_; }
  void Clear() { values_.clear(); }

 private:
  std::vector<engine::Value> values_;
};

class StreamReader {
 public:
  StreamReader(const std::vector<engine::Value>& values, engine::Log* log, std::string what)
      : values_(values), log_(log), what_(std::move(what)) {}
  /// Reads the next value into `out`. A short or mistyped stream logs once, leaves `out`
  /// untouched and fails every later read too, so the rest of it is skipped.
  template <class T> bool Read(T& out) {
    const engine::Value* v = NextOf(static_cast<engine::ValueKind>(engine::Value(T{}).index()));
    if (!v) return false;
    out = std::get<T>(*v);
    return true;
  }
  /// The next value, or `fallback` when the stream is short or mistyped.
  template <class T> T Next(T fallback = T{}) {
    Read(fallback);
    return fallback;
  }
  bool failed() const { return failed_; }
  /// What went wrong, for a log line; empty while nothing failed.
  const std::string& failure() const { return failure_; }
  /// The stream ended before what was read (rather than holding a value of another kind).
  bool tooShort() const { return tooShort_; }
  std::size_t remaining() const { return failed_ ? 0 : values_.size() - pos_; }

 private:
  const engine::Value* NextOf(engine::ValueKind kind);
  const std::vector<engine::Value>& values_;
  engine::Log* log_;
  std::string what_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  bool tooShort_ = false;
  std::string failure_;
};

}  // namespace net
