#pragma once
// The language rule: the code under "Language" picks one of a text's four variants.
#include <string>

#include "engine/core/preferences.h"

namespace game {

inline constexpr const char* kLangRu = "Ru";
inline constexpr const char* kLangEng = "Eng";
inline constexpr const char* kLangPor = "Por";
inline constexpr const char* kLangUkr = "Ukr";

/// The stored language code; an absent key or an empty code counts as "Ru".
std::string LanguageCode(const engine::Preferences& p);

/// A text in the four languages.
struct LanguageVariants {
  std::string ru, eng, por, ukr;
  /// The variant for `code` ("" counts as "Ru"); null for a code with no variant, so the
  /// caller leaves its text unchanged.
  const std::string* Pick(const std::string& code) const;
};

}  // namespace game
