/*
 * Hands out a state stream's values in order, checking each one's kind; the first missing or
 * mismatched value is logged, and while failed_ stays set further reads return null without
 * logging.
 */
#include "net/stream.h"

#include "engine/core/log.h"

namespace net {

const engine::Value* StreamReader::NextOf(engine::ValueKind kind) {
  if (failed_) return nullptr;
  if (pos_ >= values_.size()) {
    failed_ = tooShort_ = true;
    failure_ = what_ + ": state stream too short (" + std::to_string(values_.size()) + " values), skipped";
    if (log_) log_->Warning(failure_);
    return nullptr;
  }
  const engine::Value& v = values_[pos_];
  if (engine::KindOf(v) != kind) {
    failed_ = true;
    failure_ = what_ + ": state stream value " + std::to_string(pos_) + " is " + engine::ValueKindName(engine::KindOf(v)) +
               ", expected " + engine::ValueKindName(kind) + ", skipped";
    if (log_) log_->Warning(failure_);
    return nullptr;
  }
  // Advances just on a match; the result points into values_.
  ++pos_;
  return &v;
}

}  // namespace net
