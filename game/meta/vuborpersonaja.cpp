/*
 * Steps through a row of models, one visible at a time, and stores the one selected. Start
 * restores the stored position; the arrow methods then move i by one and refresh the controls,
 * while currentCharacter changes only on selection. Comparing the two decides whether the select
 * button or the chosen marker shows.
 */
#include "game/meta/vuborpersonaja.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

void vuborpersonaja::ShowModel(int position, bool shown) {
  // With no models last() is -1, so every position is refused and the list is never indexed.
  if (position >= 0 && position <= last()) Show(AllCharacters[static_cast<std::size_t>(position)], shown);
}

void vuborpersonaja::ShowChoiceControls() {
  const bool chosen = i == currentCharacter;
  Show(ButtonSelectCharacter, !chosen);
  Show(TextSelectCharacter, chosen);
}

void vuborpersonaja::Start() {
  auto& p = world().prefs();
  if (prefs::CurrentCharacter.Has(p)) {
    const int stored = prefs::CurrentCharacter.Get(p);
    // A stored position this chooser has no model for browses the first one.
    i = currentCharacter = (stored >= 0 && stored <= last()) ? stored : 0;
  } else {
    // On a first run the position set in content becomes the stored choice.
    prefs::CurrentCharacter.Set(p, i);
  }
  ShowModel(i, true);
  Show(ButtonSelectCharacter, false);
  Show(TextSelectCharacter, true);
  // Only departures from the scene's own arrow setup are made here: at position 0 the left arrow
  // is not touched. With a single model, 0 is also the last position, so the right arrow goes.
  if (i > 0) Show(ArrowToLeft, true);
  if (i == last()) Show(ArrowToRight, false);
}

void vuborpersonaja::ArrowRight() {
  if (i >= last()) return;
  if (i == 0) Show(ArrowToLeft, true);
  // The old model must be hidden before i changes, because i is the only record of which one is
  // showing.
  ShowModel(i, false);
  ++i;
  ShowModel(i, true);
  ShowChoiceControls();
  if (i == last()) Show(ArrowToRight, false);
}

void vuborpersonaja::ArrowLeft() {
  if (i <= 0) return;
  ShowModel(i, false);
  --i;
  ShowModel(i, true);
  // After a step left there is always a position to the right, so this arrow needs no test.
  Show(ArrowToRight, true);
  ShowChoiceControls();
  if (i == 0) Show(ArrowToLeft, false);
}

void vuborpersonaja::SelectCharacter() {
  // Selecting updates both the stored value and currentCharacter, so scrolling away and back shows
  // the marker again.
  prefs::CurrentCharacter.Set(world().prefs(), i);
  currentCharacter = i;
  Show(ButtonSelectCharacter, false);
  Show(TextSelectCharacter, true);
}

void vuborpersonaja::Register(engine::TypeBuilder<vuborpersonaja>& t) {
  t.field<&vuborpersonaja::i>("i")
      .field<&vuborpersonaja::currentCharacter>("currentCharacter")
      .field<&vuborpersonaja::AllCharacters>("AllCharacters")
      .field<&vuborpersonaja::ArrowToLeft>("ArrowToLeft")
      .field<&vuborpersonaja::ArrowToRight>("ArrowToRight")
      .field<&vuborpersonaja::ButtonSelectCharacter>("ButtonSelectCharacter")
      .field<&vuborpersonaja::TextSelectCharacter>("TextSelectCharacter")
      .method<&vuborpersonaja::ArrowRight>("ArrowRight")
      .method<&vuborpersonaja::ArrowLeft>("ArrowLeft")
      .method<&vuborpersonaja::SelectCharacter>("SelectCharacter");
}

}  // namespace game
