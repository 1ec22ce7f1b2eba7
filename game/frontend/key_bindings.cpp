/*
 * Maps the player's actions to keyboard keys and keeps the mapping in the preference store. No
 * copy is cached: lookups rebuild the whole table through BoundKeys, which replaces bad or
 * duplicate entries as it reads, so a change made by BindKey is seen by the next query. Arrays of
 * keys are indexed by the numeric value of KeyAction, which ties the enum, the action table and
 * these arrays to one order.
 */
#include "game/frontend/key_bindings.h"

#include <algorithm>

#include "engine/core/preferences.h"
#include "engine/core/world.h"

namespace game {

using engine::KeyCode;

const std::array<KeyActionInfo, kKeyActionCount>& KeyActions() {
  // Rows must stay in KeyAction's order, because KeyOf and BindKey use the enum value as an index:
  // Jump has value 4 and must be row 4. The names also form the preference keys, so renaming one
  // loses the player's stored choice.
  static const std::array<KeyActionInfo, kKeyActionCount> actions{{
      {KeyAction::Forward, "Forward", KeyCode::W},
      {KeyAction::Left, "Left", KeyCode::A},
      {KeyAction::Back, "Back", KeyCode::S},
      {KeyAction::Right, "Right", KeyCode::D},
      {KeyAction::Jump, "Jump", KeyCode::Space},
      {KeyAction::Run, "Run", KeyCode::LeftShift},
      {KeyAction::Crawl, "Crawl", KeyCode::C},
      {KeyAction::PickUp, "PickUp", KeyCode::E},
      {KeyAction::Drop, "Drop", KeyCode::G},
  }};
  return actions;
}

std::optional<KeyAction> KeyActionNamed(const std::string& name) {
  for (const auto& a : KeyActions())
    if (name == a.name) return a.action;
  return std::nullopt;
}

bool IsReservedKey(KeyCode key) {
  // Escape pauses (and frees the mouse), Return sends, Backspace deletes, F3 shows the debug view.
  return key == KeyCode::None || key == KeyCode::Escape || key == KeyCode::Return || key == KeyCode::KeypadEnter ||
         key == KeyCode::Backspace || key == KeyCode::F3;
}

std::string KeyDisplayName(KeyCode key) {
  const std::string name = engine::KeyName(key);
  // The length tests let only one-character endings through: "Alpha1" becomes "1" and "Keypad4"
  // becomes "Num 4", while a longer name that starts with "Keypad" goes on to the table below.
  if (name.size() == 6 && name.rfind("Alpha", 0) == 0) return name.substr(5);
  if (name.size() == 7 && name.rfind("Keypad", 0) == 0) return "Num " + name.substr(6);
  struct Pretty {
    KeyCode key;
    const char* text;
  };
  static const Pretty kPretty[] = {
      {KeyCode::None, "—"}, {KeyCode::LeftShift, "Shift"}, {KeyCode::LeftControl, "Ctrl"}, {KeyCode::LeftAlt, "Alt"},
      {KeyCode::UpArrow, "Up"}, {KeyCode::DownArrow, "Down"}, {KeyCode::LeftArrow, "Left"},
      {KeyCode::RightArrow, "Right"}, {KeyCode::CapsLock, "Caps Lock"}, {KeyCode::PageUp, "Page Up"},
      {KeyCode::PageDown, "Page Down"}, {KeyCode::Comma, ","}, {KeyCode::Period, "."}, {KeyCode::Slash, "/"},
      {KeyCode::Semicolon, ";"}, {KeyCode::Quote, "'"}, {KeyCode::LeftBracket, "["}, {KeyCode::RightBracket, "]"},
      {KeyCode::Backslash, "\\"}, {KeyCode::Minus, "-"}, {KeyCode::Equals, "="}, {KeyCode::BackQuote, "`"},
  };
  for (const auto& p : kPretty)
    if (p.key == key) return p.text;
  return name;
}

namespace {
std::string PrefName(const KeyActionInfo& a) { return std::string("Key") + a.name; }
}  // namespace

std::array<KeyCode, kKeyActionCount> BoundKeys(const engine::Preferences& prefs) {
  std::array<KeyCode, kKeyActionCount> keys{};
  // Searches only the first `before` entries, the ones already settled; the later ones still hold
  // their zero initial value and must not count as taken.
  auto taken = [&](KeyCode k, std::size_t before) {
    return std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(before), k) !=
           keys.begin() + static_cast<std::ptrdiff_t>(before);
  };
  const auto& actions = KeyActions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    KeyCode stored = engine::KeyFromName(prefs.GetString(PrefName(actions[i])));
    // Earlier actions win. With "A" stored for both Forward and Left, Forward keeps A; Left falls
    // back to its default, which is also A, finds it taken and ends with None.
    if (IsReservedKey(stored) || taken(stored, i)) stored = actions[i].defaultKey;
    keys[i] = taken(stored, i) ? KeyCode::None : stored;
  }
  return keys;
}

KeyCode KeyOf(const engine::Preferences& prefs, KeyAction action) {
  return BoundKeys(prefs)[static_cast<std::size_t>(action)];
}

std::optional<KeyAction> ActionOf(const engine::Preferences& prefs, KeyCode key) {
  // Several actions may hold None at once, so without this test None would match the first action
  // that has no key.
  if (key == KeyCode::None) return std::nullopt;
  auto keys = BoundKeys(prefs);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return KeyActions()[i].action;
  return std::nullopt;
}

std::optional<KeyAction> BindKey(engine::Preferences& prefs, KeyAction action, KeyCode key) {
  if (IsReservedKey(key)) return std::nullopt;
  auto keys = BoundKeys(prefs);
  const auto& actions = KeyActions();
  auto self = static_cast<std::size_t>(action);
  std::optional<KeyAction> swapped;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i == self || keys[i] != key) continue;
    // keys[self] still holds the old key here, so the exchange has to happen before it is
    // overwritten below. With the defaults, binding Forward to Space gives W to Jump.
    keys[i] = keys[self];
    swapped = actions[i].action;
  }
  keys[self] = key;
  // Every action is written, so what is read back is exactly what the player sees now.
  for (std::size_t i = 0; i < keys.size(); ++i) prefs.SetString(PrefName(actions[i]), engine::KeyName(keys[i]));
  return swapped;
}

KeyListening& KeyListening::Of(engine::World& w) { return w.Shared<KeyListening>(); }

}  // namespace game
