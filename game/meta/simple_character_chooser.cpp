/*
 * Browses character models one at a time and stores the one selected. The arrow methods move i and
 * swap the visible model, while after Start currentCharacter and the preference change only in
 * SelectCharacter, so browsing alone commits nothing. Start must run first: it restores the stored
 * position and brings the controls in line with it.
 */
#include "game/meta/simple_character_chooser.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

// last() is -1 for an empty list, so every position is then ignored.
void SimpleCharacterChooser::ShowModel(int position, bool shown) {
  if (position >= 0 && position <= last()) Show(AllCharacters[static_cast<std::size_t>(position)], shown);
}

void SimpleCharacterChooser::ShowChoiceControls() {
  const bool chosen = i == currentCharacter;
  Show(ButtonSelectCharacter, !chosen);
  Show(TextSelectCharacter, chosen);
}

void SimpleCharacterChooser::Start() {
  auto& p = world().prefs();
  if (prefs::CurrentCharacter.Has(p)) {
    const int stored = prefs::CurrentCharacter.Get(p);
    // A stored position this chooser has no model for browses the first one.
    i = currentCharacter = (stored >= 0 && stored <= last()) ? stored : 0;
  } else {
    prefs::CurrentCharacter.Set(p, i);
  }
  ShowModel(i, true);
  Show(ButtonSelectCharacter, false);
  Show(TextSelectCharacter, true);
  // Only these two cases touch the arrows here; otherwise they keep the state set in the scene.
  if (i > 0) Show(ArrowToLeft, true);
  if (i == last()) Show(ArrowToRight, false);
}

void SimpleCharacterChooser::ArrowRight() {
  if (i >= last()) return;
  if (i == 0) Show(ArrowToLeft, true);
  // The old model is hidden before i moves, while its position is still known. With three models,
  // a step from 1 to 2 reaches last() and hides the right arrow.
  ShowModel(i, false);
  ++i;
  ShowModel(i, true);
  ShowChoiceControls();
  if (i == last()) Show(ArrowToRight, false);
}

void SimpleCharacterChooser::ArrowLeft() {
  if (i <= 0) return;
  ShowModel(i, false);
  --i;
  ShowModel(i, true);
  // After a step left there is a position to the right again, so this arrow is shown
  // unconditionally.
  Show(ArrowToRight, true);
  ShowChoiceControls();
  if (i == 0) Show(ArrowToLeft, false);
}

void SimpleCharacterChooser::SelectCharacter() {
  prefs::CurrentCharacter.Set(world().prefs(), i);
  currentCharacter = i;
  Show(ButtonSelectCharacter, false);
  Show(TextSelectCharacter, true);
}

void SimpleCharacterChooser::Register(engine::TypeBuilder<SimpleCharacterChooser>& t) {
  t.field<&SimpleCharacterChooser::i>("i")
      .field<&SimpleCharacterChooser::currentCharacter>("currentCharacter")
      .field<&SimpleCharacterChooser::AllCharacters>("AllCharacters")
      .field<&SimpleCharacterChooser::ArrowToLeft>("ArrowToLeft")
      .field<&SimpleCharacterChooser::ArrowToRight>("ArrowToRight")
      .field<&SimpleCharacterChooser::ButtonSelectCharacter>("ButtonSelectCharacter")
      .field<&SimpleCharacterChooser::TextSelectCharacter>("TextSelectCharacter")
      .method<&SimpleCharacterChooser::ArrowRight>("ArrowRight")
      .method<&SimpleCharacterChooser::ArrowLeft>("ArrowLeft")
      .method<&SimpleCharacterChooser::SelectCharacter>("SelectCharacter");
}

}  // namespace game
