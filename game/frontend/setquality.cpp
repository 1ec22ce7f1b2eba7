/*
 * Reads the stored language every frame and activates the matching drop-down, so a language change
 * shows without any notification. The entries write the quality level into state shared by the
 * whole world, where QualityLevel::Get reads it.
 */
#include "game/frontend/setquality.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"

namespace game {

int QualityLevel::Get(engine::World& w) { return w.Shared<QualityLevel>().level; }

void setquality::Update() {
  language = prefs::Language.Get(world().prefs());
  // Points at one of the four member handles; the loop below compares addresses, not the objects
  // they hold.
  const engine::Handle<engine::GameObject>* shown = nullptr;
  // An empty code counts as Russian, so a drop-down appears before any language is chosen.
  if (language.empty() || language == kLangRu) shown = &dropRu;
  else if (language == kLangEng) shown = &dropEu;
  else if (language == kLangPor) shown = &dropPor;
  else if (language == kLangUkr) shown = &dropUkr;
  if (!shown) return;
  // One pass shows the match and hides the other three; with Portuguese stored, only dropPor ends
  // up active.
  for (const auto* d : {&dropEu, &dropRu, &dropPor, &dropUkr})
    if (engine::GameObject* g = d->get()) g->SetActive(d == shown);
}

// The three entries ignore their argument, so each sets its own level whatever index arrives.
void setquality::Low(int) { world().Shared<QualityLevel>().level = QualityLevel::kLow; }
void setquality::Medium(int) { world().Shared<QualityLevel>().level = QualityLevel::kMedium; }
void setquality::High(int) { world().Shared<QualityLevel>().level = QualityLevel::kHigh; }

void setquality::SetQuality(int qualityIndex) {
  // The drop-down passes the entry it shows, which is the same order as the three entries.
  if (qualityIndex == QualityLevel::kLow) Low(qualityIndex);
  else if (qualityIndex == QualityLevel::kMedium) Medium(qualityIndex);
  else if (qualityIndex == QualityLevel::kHigh) High(qualityIndex);
}

void setquality::Register(engine::TypeBuilder<setquality>& t) {
  t.field<&setquality::language>("language", engine::kState)
      .field<&setquality::dropEu>("dropEu")
      .field<&setquality::dropRu>("dropRu")
      .field<&setquality::dropPor>("dropPor")
      .field<&setquality::dropUkr>("dropUkr")
      .method<&setquality::Low>("Low")
      .method<&setquality::Medium>("Medium")
      .method<&setquality::High>("High")
      .method<&setquality::SetQuality>("SetQuality");
}

}  // namespace game
