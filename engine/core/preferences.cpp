#include "engine/core/preferences.h"

#include <chrono>

#include "engine/core/log.h"

namespace engine {
namespace {
const char* TypeName(std::size_t index) {
  switch (index) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}
}  // namespace

void Preferences::SetBackend(std::unique_ptr<PreferenceBackend> backend) {
  backend_ = std::move(backend);
  values_ = backend_ ? backend_->LoadAll(log_) : std::map<std::string, PrefValue>{};
  pending_.clear();
}

const PrefValue* Preferences::Lookup(const std::string& key, std::size_t want, const char* wantName) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (it->second.index() != want) {
    if (warnedType_.insert(key).second)
      log_.Warning("preference \"" + key + "\" holds a " + TypeName(it->second.index()) + ", read as " + wantName +
                 ": using the default");
    return nullptr;
  }
  return &it->second;
}

std::int32_t Preferences::GetInt(const std::string& key, std::int32_t def) const {
  const PrefValue* v = Lookup(key, 0, "int");
  return v ? std::get<std::int32_t>(*v) : def;
}

float Preferences::GetFloat(const std::string& key, float def) const {
  const PrefValue* v = Lookup(key, 1, "float");
  return v ? std::get<float>(*v) : def;
}

std::string Preferences::GetString(const std::string& key, const std::string& def) const {
  const PrefValue* v = Lookup(key, 2, "string");
  return v ? std::get<std::string>(*v) : def;
}

void Preferences::Set(const std::string& key, PrefValue v) {
  if (auto* str = std::get_if<std::string>(&v); (str && str->size() > kMaxPreferenceStringBytes) || key.size() > kMaxPreferenceStringBytes) {
    log_.Error("preference \"" + key.substr(0, 64) + "\" is not set: " + std::to_string(str ? str->size() : key.size()) +
               " bytes is over the store's limit of " + std::to_string(kMaxPreferenceStringBytes));
    return;
  }
  values_[key] = v;
  warnedType_.erase(key);
  pending_[key] = std::move(v);
}

void Preferences::DeleteKey(const std::string& key) {
  warnedType_.erase(key);
  if (values_.erase(key)) pending_[key] = std::nullopt;
}

void Preferences::DeleteAll() {
  for (auto& [k, v] : values_) pending_[k] = std::nullopt;
  values_.clear();
  warnedType_.clear();
}

bool Preferences::Save() {
  if (pending_.empty()) return true;
  if (!backend_) {
    pending_.clear();
    return true;
  }
  if (!backend_->loaded() && !CatchUp()) return false;
  std::vector<PrefChange> changes;
  changes.reserve(pending_.size());
  for (auto& [k, v] : pending_) changes.push_back({k, v});
  // Keep the changes when the write fails so the next flush tries again.
  if (!backend_->Write(changes, log_)) return false;
  pending_.clear();
  return true;
}

bool Preferences::CatchUp() {
  // The file could not be read when the store started: read it now. What it holds wins over
  // changes made without knowing it (250 stored coins are not replaced by the 10 of a run that
  // started from nothing); changes to keys it does not hold are written as usual.
  std::map<std::string, PrefValue> stored = backend_->LoadAll(log_);
  if (!backend_->loaded()) return false;
  std::size_t dropped = 0;
  for (auto& [k, v] : stored) {
    dropped += pending_.erase(k);
    values_[k] = std::move(v);
  }
  if (dropped)
    log_.Warning("preferences: the stored file could be read at last; " + std::to_string(dropped) +
                 " changes made before that were dropped and the stored values kept");
  return true;
}

void Preferences::Tick() {
  if (pending_.empty()) return;
  // Wall time, not frame time: frames may come far faster (an unpaced run) or slower than
  // their time steps say, and a crash must lose at most a real second.
  double now = clock_ ? clock_()
                      : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - lastFlush_ < 1.0) return;
  lastFlush_ = now;
  Save();
}

}  // namespace engine
