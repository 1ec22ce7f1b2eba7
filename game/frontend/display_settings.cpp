/*
 * Connects the window settings' controls to the stored preferences, which are the only state.
 * Start selects the stored size in the drop-down, the handlers write new values, and Update reads
 * the switches back into their captions. ParseWindowSize is the shared gate: stored text and
 * drop-down entries both pass through it.
 */
#include "game/frontend/display_settings.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
const LanguageVariants kOn{"ВКЛ", "On", "Ligado", "УВІМК"};
const LanguageVariants kOff{"ВЫКЛ", "Off", "Desligado", "ВИМК"};

void ShowSwitch(engine::World& w, engine::Text* caption, bool on) {
  if (!caption) return;
  const LanguageVariants& v = on ? kOn : kOff;
  // If there is no text for the player's language, the English one is used.
  const std::string* s = v.Pick(LanguageCode(w.prefs()));
  caption->text = s ? *s : v.eng;
}
}  // namespace

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  std::string t = text;
  // The drop-down writes the multiplication sign; the store keeps a plain x.
  for (std::size_t at; (at = t.find("×")) != std::string::npos;) t.replace(at, std::string("×").size(), "x");
  // The count must be exactly 3: "1600x900" gives 3, "1600x" gives 2, and "1600x900p" gives 4
  // because the extra character is read too.
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(t.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  // Both limits are inclusive, so 320x240 passes and 319x240 does not.
  if (w < 320 || h < 240 || w > 16384 || h > 16384) return std::nullopt;
  return WindowSize{w, h};
}

WindowSize StoredWindowSize(const engine::Preferences& prefs) {
  return ParseWindowSize(prefs::WindowSize.Get(prefs)).value_or(WindowSize{});
}

void DisplaySettings::Start() {
  engine::Dropdown* d = sizeDropdown.get();
  if (!d) return;
  WindowSize stored = StoredWindowSize(world().prefs());
  // Sizes are compared, not texts, so an entry with "×" matches a stored "x". Without a match the
  // selection stays as it was; among equal entries the last one wins.
  for (std::size_t i = 0; i < d->options.size(); ++i)
    if (ParseWindowSize(d->options[i]) == stored) d->SetValueWithoutNotify(static_cast<int>(i));
}

void DisplaySettings::Update() {
  // Read again on each update, so a toggle or a change of language shows without the handlers
  // touching the captions.
  ShowSwitch(world(), fullscreenCaption.get(), prefs::Fullscreen.Get(world().prefs()) != 0);
  ShowSwitch(world(), vsyncCaption.get(), prefs::VSync.Get(world().prefs()) != 0);
}

void DisplaySettings::SetWindowSize(int index) {
  engine::Dropdown* d = sizeDropdown.get();
  if (!d || index < 0 || index >= static_cast<int>(d->options.size())) return;
  auto size = ParseWindowSize(d->options[static_cast<std::size_t>(index)]);
  // An unreadable entry is logged and the stored size stays unchanged.
  if (!size) {
    world().log().Warning("window size entry \"" + d->options[static_cast<std::size_t>(index)] + "\" is no size");
    return;
  }
  // Rebuilt from the parsed numbers, so "1920×1080" is stored as "1920x1080".
  prefs::WindowSize.Set(world().prefs(), std::to_string(size->width) + "x" + std::to_string(size->height));
}

void DisplaySettings::ToggleFullscreen() {
  // Any nonzero value counts as on and becomes 0; 0 becomes 1.
  prefs::Fullscreen.Set(world().prefs(), prefs::Fullscreen.Get(world().prefs()) != 0 ? 0 : 1);
}

void DisplaySettings::ToggleVsync() { prefs::VSync.Set(world().prefs(), prefs::VSync.Get(world().prefs()) != 0 ? 0 : 1); }

void DisplaySettings::Register(engine::TypeBuilder<DisplaySettings>& t) {
  t.field<&DisplaySettings::sizeDropdown>("sizeDropdown")
      .field<&DisplaySettings::fullscreenCaption>("fullscreenCaption")
      .field<&DisplaySettings::vsyncCaption>("vsyncCaption")
      .method<&DisplaySettings::SetWindowSize>("SetWindowSize")
      .method<&DisplaySettings::ToggleFullscreen>("ToggleFullscreen")
      .method<&DisplaySettings::ToggleVsync>("ToggleVsync");
}

}  // namespace game
