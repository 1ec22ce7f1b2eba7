#pragma once
// A named preference key of one type, with the value an absent key reads as, and keys built
// from a prefix and a decimal index ("SlotItemID" + 10 = "SlotItemID10").
#include <cstdint>
#include <string>

#include "engine/core/preferences.h"

namespace game::prefs {

template <class T> struct PrefAccess;
template <> struct PrefAccess<std::int32_t> {
  static constexpr std::size_t kIndex = 0;
  static std::int32_t Get(const engine::Preferences& p, const std::string& k, std::int32_t d) { return p.GetInt(k, d); }
  static void Set(engine::Preferences& p, const std::string& k, std::int32_t v) { p.SetInt(k, v); }
};
template <> struct PrefAccess<float> {
  static constexpr std::size_t kIndex = 1;
  static float Get(const engine::Preferences& p, const std::string& k, float d) { return p.GetFloat(k, d); }
  static void Set(engine::Preferences& p, const std::string& k, float v) { p.SetFloat(k, v); }
};
template <> struct PrefAccess<std::string> {
  static constexpr std::size_t kIndex = 2;
  static std::string Get(const engine::Preferences& p, const std::string& k, const std::string& d) {
    return p.GetString(k, d);
  }
  static void Set(engine::Preferences& p, const std::string& k, const std::string& v) { p.SetString(k, v); }
};

/// One key: its exact name, its type T and what an absent key reads as.
template <class T> class PrefKey {
 public:
  PrefKey(std::string name, T absent = T{}) : name_(std::move(name)), absent_(std::move(absent)) {}

  const std::string& name() const { return name_; }
  /// The value an absent key (or one holding another type) reads as.
  const T& absent() const { return absent_; }

  /// The stored value, or the key's own default.
  T Get(const engine::Preferences& p) const { return PrefAccess<T>::Get(p, name_, absent_); }
  /// The stored value, or `def` (for readers that pass their own default).
  T Get(const engine::Preferences& p, const T& def) const { return PrefAccess<T>::Get(p, name_, def); }
  void Set(engine::Preferences& p, const T& v) const { PrefAccess<T>::Set(p, name_, v); }
  bool Has(const engine::Preferences& p) const { return p.HasKey(name_); }
  /// Whether the key holds a value of its own type (a wrongly typed one reads as the default).
  bool HasOwnType(const engine::Preferences& p) const { return p.HasKeyOfType(name_, PrefAccess<T>::kIndex); }
  void Delete(engine::Preferences& p) const { p.DeleteKey(name_); }

 private:
  std::string name_;
  T absent_;
};

/// A family of keys named prefix + index in decimal, without leading zeros or separator.
template <class T> class PrefPrefix {
 public:
  PrefPrefix(std::string prefix, T absent = T{}) : prefix_(std::move(prefix)), absent_(std::move(absent)) {}
  const std::string& prefix() const { return prefix_; }
  /// The key for index `i`.
  PrefKey<T> operator[](int i) const { return PrefKey<T>(prefix_ + std::to_string(i), absent_); }

 private:
  std::string prefix_;
  T absent_;
};

using IntKey = PrefKey<std::int32_t>;
using FloatKey = PrefKey<float>;
using StringKey = PrefKey<std::string>;

}  // namespace game::prefs
