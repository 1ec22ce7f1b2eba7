/*
 * Turns the stored preference into a language code, and a code into one of four texts. Matching is
 * exact, so "eng" gets null, not English.
 */
#include "game/common/language.h"

#include "game/common/preference_keys.h"

namespace game {

std::string LanguageCode(const engine::Preferences& p) {
  std::string code = prefs::Language.Get(p);
  return code.empty() ? kLangRu : code;
}

const std::string* LanguageVariants::Pick(const std::string& code) const {
  if (code.empty() || code == kLangRu) return &ru;
  if (code == kLangEng) return &eng;
  if (code == kLangPor) return &por;
  if (code == kLangUkr) return &ukr;
  return nullptr;
}

}  // namespace game
