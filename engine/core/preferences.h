#pragma once
// The preference store: typed values per key, in memory first, written behind to a backend.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Log;

using PrefValue = std::variant<std::int32_t, float, std::string>;

/// One key's change since the last flush: a value, or a deletion (nullopt).
struct PrefChange {
  std::string key;
  std::optional<PrefValue> value;
};

/// Where the store's values live between runs (an SQLite file; nothing for tests).
class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;
  /// Every stored key. A damaged store is reported through the log and reads as empty.
  virtual std::map<std::string, PrefValue> LoadAll(Log& log) = 0;
  /// Writes all changes as one transaction; false (and a log line) when it could not.
  virtual bool Write(const std::vector<PrefChange>& changes, Log& log) = 0;
  /// False while stored values exist that the last LoadAll could not read (no permission, busy):
  /// nothing may be written over them until a later LoadAll reads them.
  virtual bool loaded() const { return true; }
};

class Preferences {
 public:
  explicit Preferences(Log& log) : log_(log) {}

  /// Replaces the backend and reloads every value from it.
  void SetBackend(std::unique_ptr<PreferenceBackend> backend);

  /// The stored integer, or `def` when the key is absent or holds another type (logged once
  /// per key until the key is written or deleted).
  std::int32_t GetInt(const std::string& key, std::int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, std::int32_t v) { Set(key, v); }
  void SetFloat(const std::string& key, float v) { Set(key, v); }
  void SetString(const std::string& key, std::string v) { Set(key, std::move(v)); }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  /// Whether the key holds a value of the type at `index` of PrefValue (0 int, 1 float, 2 string).
  bool HasKeyOfType(const std::string& key, std::size_t index) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.index() == index;
  }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes pending changes now (the store's "Save").
  bool Save();
  /// Called each frame: flushes when dirty and a second of wall time has passed since the last
  /// write, however fast or slow frames go.
  void Tick();
  /// The wall clock in seconds (a steady clock unless a test sets its own).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  bool dirty() const { return !pending_.empty(); }
  const std::map<std::string, PrefValue>& values() const { return values_; }

 private:
  void Set(const std::string& key, PrefValue v);
  /// Reads a file that could not be read at start-up; false while it still cannot be.
  bool CatchUp();
  const PrefValue* Lookup(const std::string& key, std::size_t wantIndex, const char* wantName) const;

  Log& log_;
  std::unique_ptr<PreferenceBackend> backend_;
  std::map<std::string, PrefValue> values_;
  std::map<std::string, std::optional<PrefValue>> pending_;
  /// Keys whose wrong type was reported already: every reader polls every frame.
  mutable std::set<std::string> warnedType_;
  double lastFlush_ = -1e9;
  std::function<double()> clock_;
};

/// The longest string the store keeps; a longer one is refused (logged) and the old value stays.
inline constexpr std::size_t kMaxPreferenceStringBytes = 1 << 20;

}  // namespace engine
