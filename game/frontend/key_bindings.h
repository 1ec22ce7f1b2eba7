#pragma once
// Which keyboard key does what on a desktop: walking (the on-screen joystick), jumping, running
// and crawling (the level's buttons), and picking up and dropping a weapon (the keys the game
// reads). Each action's key is stored as its name under "Key" + the action's name; the keys that
// open the pause menu, send a chat line, delete a letter or show the debug view are not offered.
#include <array>
#include <optional>
#include <string>

#include "engine/input/input.h"

namespace engine {
class Preferences;
class World;
}  // namespace engine

namespace game {

enum class KeyAction { Forward, Left, Back, Right, Jump, Run, Crawl, PickUp, Drop };
inline constexpr int kKeyActionCount = 9;

struct KeyActionInfo {
  KeyAction action;
  /// The action's name in the preference key ("KeyJump") and in content ("Jump").
  const char* name;
  engine::KeyCode defaultKey;
};
const std::array<KeyActionInfo, kKeyActionCount>& KeyActions();
/// The action named `name` ("Jump"), or nullopt.
std::optional<KeyAction> KeyActionNamed(const std::string& name);

/// Keys that keep their own meaning and cannot be given to an action.
bool IsReservedKey(engine::KeyCode key);
/// The name a player reads on the settings panel: "W", "Space", "Shift", "1", "Num 4".
std::string KeyDisplayName(engine::KeyCode key);

/// The bindings as stored in `prefs`: a stored key that is unknown, reserved or already taken by
/// an earlier action reads as the action's default when that is free, else as no key.
std::array<engine::KeyCode, kKeyActionCount> BoundKeys(const engine::Preferences& prefs);
/// The key that does `action` now (KeyCode::None when it has none).
engine::KeyCode KeyOf(const engine::Preferences& prefs, KeyAction action);
/// The action `key` does, or nullopt for a key no action has.
std::optional<KeyAction> ActionOf(const engine::Preferences& prefs, engine::KeyCode key);

/// Gives `key` to `action` and stores it. When another action had the key, that action takes
/// `action`'s old key in exchange (so no key is lost and none does two things); it is returned.
/// A reserved or unknown key changes nothing and returns nullopt.
std::optional<KeyAction> BindKey(engine::Preferences& prefs, KeyAction action, engine::KeyCode key);

/// The settings row waiting for a key, if any: while one waits, a desktop's keys reach the game
/// as the keys they are, not as the actions they do.
struct KeyListening {
  std::optional<KeyAction> action;
  static KeyListening& Of(engine::World& w);
};

}  // namespace game
