#include "engine/core/preferences.h"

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
  values_[key] = v;
  pending_[key] = std::move(v);
}

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key)) pending_[key] = std::nullopt;
}

void Preferences::DeleteAll() {
  for (auto& [k, v] : values_) pending_[k] = std::nullopt;
  values_.clear();
}

bool Preferences::Save() {
  if (pending_.empty()) return true;
  if (!backend_) {
    pending_.clear();
    return true;
  }
  std::vector<PrefChange> changes;
  changes.reserve(pending_.size());
  for (auto& [k, v] : pending_) changes.push_back({k, v});
  // Keep the changes when the write fails so the next flush tries again.
  if (!backend_->Write(changes, log_)) return false;
  pending_.clear();
  return true;
}

void Preferences::Tick(double realtime) {
  if (pending_.empty() || realtime - lastFlush_ < 1.0) return;
  lastFlush_ = realtime;
  Save();
}

}  // namespace engine
