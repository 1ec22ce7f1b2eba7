/*
 * Lets a settings row wait for a key press and bind it to the row's action. The waiting action
 * lives in the world's KeyListening, which the rows share, so at most one action waits at a time.
 * Listen sets it; Update clears it after a binding or on Escape, and OnDisable clears it when the
 * waiting row is disabled. Refresh then derives the caption from that state and the stored
 * binding.
 */
#include "game/frontend/key_binding_button.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"
#include "game/frontend/key_bindings.h"

namespace game {

namespace {
const LanguageVariants kPrompt{"Нажмите клавишу", "Press a key", "Pressione uma tecla", "Натисніть клавішу"};
// "<action> is now <key>", the action's label first.
const LanguageVariants kNowOn{" теперь: ", " is now ", " agora: ", " тепер: "};

std::string InLanguage(engine::World& w, const LanguageVariants& v) {
  const std::string* s = v.Pick(LanguageCode(w.prefs()));
  return s ? *s : v.eng;
}
}  // namespace

bool KeyBindingButton::listening() const {
  auto mine = KeyActionNamed(action);
  // The first test matters: an unknown action gives an empty value, which would equal the empty
  // shared value when nothing is waiting.
  return mine && KeyListening::Of(world()).action == mine;
}

void KeyBindingButton::Listen() {
  auto mine = KeyActionNamed(action);
  if (!mine) {
    world().log().Warning("key row \"" + action + "\" names no action");
    return;
  }
  // Overwrites the action of another row that was waiting, which ends that row's wait.
  KeyListening::Of(world()).action = mine;
  if (engine::Text* n = note.get()) n->text.clear();
  Refresh();
}

void KeyBindingButton::Update() {
  if (listening()) {
    const engine::Input& in = world().input();
    for (int k = 1; k <= static_cast<int>(engine::KeyCode::Last); ++k) {
      auto key = static_cast<engine::KeyCode>(k);
      if (!in.GetKeyDown(key)) continue;
      // Escape cancels the wait and keeps the old binding.
      if (key == engine::KeyCode::Escape) {
        KeyListening::Of(world()).action.reset();
        break;
      }
      if (IsReservedKey(key)) continue;  // keeps waiting for a key it can take
      // The name is known to resolve here, because listening() is true only for a valid action.
      KeyAction mine = *KeyActionNamed(action);
      // Read before BindKey changes the binding; the note needs it as the key that the swapped
      // action now has.
      auto old = KeyOf(world().prefs(), mine);
      std::optional<KeyAction> swapped = BindKey(world().prefs(), mine, key);
      KeyListening::Of(world()).action.reset();
      if (swapped && note) {
        // The other action's row supplies the label: "Jump" and an old key shown as "Space" give
        // "Jump is now Space" in English.
        for (KeyBindingButton* row : world().FindObjectsOfType<KeyBindingButton>())
          if (KeyActionNamed(row->action) == swapped && row->label)
            note->text = row->label->text + InLanguage(world(), kNowOn) + KeyDisplayName(old);
      }
      break;
    }
  }
  // Runs on each update, waiting or not, so a row whose key was swapped by another row shows its
  // new key too.
  Refresh();
}

void KeyBindingButton::Refresh() {
  engine::Text* c = caption.get();
  if (!c) return;
  auto mine = KeyActionNamed(action);
  if (!mine) return;
  c->text = listening() ? InLanguage(world(), kPrompt) : KeyDisplayName(KeyOf(world().prefs(), *mine));
}

void KeyBindingButton::OnDisable() {
  // A panel closed while a row waits takes no key later.
  if (listening()) KeyListening::Of(world()).action.reset();
}

void KeyBindingButton::Register(engine::TypeBuilder<KeyBindingButton>& t) {
  t.field<&KeyBindingButton::action>("action")
      .field<&KeyBindingButton::caption>("caption")
      .field<&KeyBindingButton::label>("label")
      .field<&KeyBindingButton::note>("note")
      .method<&KeyBindingButton::Listen>("Listen");
}

}  // namespace game
