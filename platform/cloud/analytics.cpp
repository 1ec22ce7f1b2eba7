/*
 * Checks events against the service's naming and size limits, then stores them in memory and
 * appends them to a JSON lines file if one is set. One mutex guards all the state, so any thread
 * may log. It is not recursive, which decides where the code takes and releases it: Append()
 * expects it held, while Warn() takes it itself. Of() sets up the log and the file the first time
 * a world's service is asked for.
 */
#include "platform/cloud/analytics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/cloud/service_settings.h"

namespace platform::cloud {

Analytics& Analytics::Of(engine::World& world) {
  Analytics& a = world.Shared<Analytics>();
  bool first = false;
  {
    // The lock covers only the test and set of the flag. AttachLog() and SetOutputFile() lock the
    // same mutex, so they must run after it is released.
    std::lock_guard lock(a.mutex_);
    first = !a.configured_;
    a.configured_ = true;
  }
  if (first) {
    // This also records the calling thread as the one allowed to write warnings, so the first call
    // to Of() should come from the log's own thread.
    a.AttachLog(&world.log());
    const std::string& folder = ServiceSettings::Of(world).profileFolder;
    if (!folder.empty()) a.SetOutputFile((std::filesystem::path(folder) / "analytics.jsonl").string());
  }
  return a;
}

void Analytics::SetAnalyticsCollectionEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

bool Analytics::collectionEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

bool Analytics::ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
  bool ok = ValidName(name) && parameters.size() <= kMaxParameters;
  for (auto& p : parameters) {
    ok = ok && ValidName(p.name);
    // The length is counted in bytes: a text of 100 passes and one of 101 refuses the whole event.
    if (auto* s = std::get_if<std::string>(&p.value); s && s->size() > kMaxTextValueLength) ok = false;
  }
  if (!ok) {
    {
      // Released before Warn(), which would otherwise block on the same mutex.
      std::lock_guard lock(mutex_);
      ++rejected_;
    }
    Warn("analytics: event \"" + name.substr(0, 64) + "\" refused (bad name or parameters)");
    return;
  }
  std::lock_guard lock(mutex_);
  if (!enabled_) return;
  events_.push_back({name, std::move(parameters)});
  // Dropping a tenth at once avoids shifting the vector for each new event. The 10001st event
  // removes the oldest 1000 and leaves 9001.
  if (events_.size() > kMaxKeptEvents) events_.erase(events_.begin(), events_.begin() + kMaxKeptEvents / 10);
  Append(events_.back());
}

void Analytics::Append(const AnalyticsEvent& e) {
  // The caller must hold mutex_.
  if (file_.empty() || fileFull_) return;
  if (!fileChecked_) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file_, ec);
    // A size that cannot be read, as for a file not yet created, counts as 0.
    fileBytes_ = ec ? 0 : static_cast<std::size_t>(size);
    fileChecked_ = true;
  }
  nlohmann::json j{{"event", e.name}};
  if (!e.parameters.empty()) {
    nlohmann::json params = nlohmann::json::object();
    for (auto& p : e.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    j["params"] = std::move(params);
  }
  std::string line = j.dump() + "\n";
  if (fileBytes_ + line.size() > kMaxFileBytes) {
    // Once set, this stops all writing, even of shorter lines that would still fit, until
    // SetOutputFile() resets it. The warning goes straight to the log because Warn() would lock
    // the mutex again.
    fileFull_ = true;
    if (log_ && std::this_thread::get_id() == logThread_)
      log_->Warning("analytics: the events file is full; later events are kept in memory only");
    return;
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << line;
  if (out) fileBytes_ += line.size();
}

std::vector<AnalyticsEvent> Analytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::size_t Analytics::Count(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](auto& e) { return e.name == name; }));
}

std::vector<std::string> Analytics::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& e : events_) out.push_back(e.name);
  return out;
}

std::size_t Analytics::rejected() const {
  std::lock_guard lock(mutex_);
  return rejected_;
}

void Analytics::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

void Analytics::SetOutputFile(std::string path) {
  std::lock_guard lock(mutex_);
  file_ = std::move(path);
  // The next append measures the new file, so what it already holds counts toward the limit.
  fileChecked_ = false;
  fileFull_ = false;
}

void Analytics::AttachLog(engine::Log* log) {
  std::lock_guard lock(mutex_);
  log_ = log;
  logThread_ = std::this_thread::get_id();
}

void Analytics::Warn(const std::string& text) {
  std::lock_guard lock(mutex_);
  // The engine's log belongs to the main thread; a worker's warning is only counted.
  if (log_ && std::this_thread::get_id() == logThread_) log_->Warning(text);
}

}  // namespace platform::cloud
