/*
 * Takes the text component once at start, then each frame reads the stored language and copies the
 * matching variant into it. A language change therefore reaches the labels without a reload.
 */
#include "game/frontend/text_language.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"

namespace game {

void LanguageLabel::Start() { text = GetComponent<engine::Text>(); }

void LanguageLabel::Update() {
  language = prefs::Language.Get(world().prefs());
  const std::string* variant = Variant(language);
  if (!variant || !text) return;
  text->text = *variant;
  // Written every frame with the text, so a size set elsewhere does not stay.
  text->fontSize = FontSize(language);
}

// Null for an unknown code makes Update leave the text and size as they are.
const std::string* LanguageLabel::Variant(const std::string& code) const {
  if (code.empty() || code == kLangRu) return &textRu;
  if (code == kLangEng) return &textEng;
  if (code == kLangPor) return &textPor;
  if (code == kLangUkr) return &textUkr;
  return nullptr;
}

// Russian is the fallback here, so an unknown code such as "xx" gives textRu rather than null.
const std::string* TextLanguageTMP::Variant(const std::string& code) const {
  if (code == kLangEng) return &textEng;
  if (code == kLangPor) return &textPor;
  if (code == kLangUkr) return &textUkr;
  return &textRu;
}

}  // namespace game
