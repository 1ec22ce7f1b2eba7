#pragma once
// The settings panel's window rows on a desktop: the window's size (a drop-down of sizes written
// "1600x900"), full screen and vertical sync (buttons that switch them). Each is stored at once;
// the desktop window follows the stored values while it runs and opens with them next time.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Dropdown;
class Preferences;
class Text;
}  // namespace engine

namespace game {

struct WindowSize {
  int width = 1280, height = 720;
  bool operator==(const WindowSize&) const = default;
};
/// "1600x900" (or with "×") as a size; nullopt for anything else or a size outside 320x240 to
/// 16384x16384.
std::optional<WindowSize> ParseWindowSize(const std::string& text);
/// The stored window size; 1280x720 when absent or unreadable.
WindowSize StoredWindowSize(const engine::Preferences& prefs);

class DisplaySettings : public engine::Component {
 public:
  /// Entries written as sizes ("1280x720").
  engine::Handle<engine::Dropdown> sizeDropdown;
  /// The full-screen and vertical-sync buttons' captions ("On" / "Off" in the player's language).
  engine::Handle<engine::Text> fullscreenCaption, vsyncCaption;

  /// Shows the stored size in the drop-down (without storing it again).
  void Start() override;
  void Update() override;
  /// The drop-down's choice: stores the size its entry `index` names.
  void SetWindowSize(int index);
  void ToggleFullscreen();
  void ToggleVsync();

  static void Register(engine::TypeBuilder<DisplaySettings>& t);
};

}  // namespace game
