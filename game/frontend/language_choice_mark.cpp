/*
 * Each frame compares the stored language code with the button's own and switches the mark only
 * when its state differs, so a choice made elsewhere shows without any notification.
 */
#include "game/frontend/language_choice_mark.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/language.h"

namespace game {

void LanguageChoiceMark::Update() {
  if (!mark) return;
  std::string chosen = LanguageCode(world().prefs());
  if (chosen.empty()) chosen = "Ru";
  if (mark->activeSelf() != (chosen == code)) mark->SetActive(chosen == code);
}

void LanguageChoiceMark::Register(engine::TypeBuilder<LanguageChoiceMark>& t) {
  t.field<&LanguageChoiceMark::code>("code").field<&LanguageChoiceMark::mark>("mark", engine::kRequiredRef);
}

}  // namespace game
