#pragma once
// The content check's checks on running screens: each scene is loaded in a client of its own
// and every screen it has (its canvases as they start, then each menu panel open in turn) is
// looked at as a player sees it.
#include <memory>
#include <string>
#include <vector>

namespace engine { class ContentLibrary; }

namespace lanterns::check {

/// Scenes the screen checks leave out, with why.
struct SkippedScene {
  const char* name;
  const char* reason;
};
const std::vector<SkippedScene>& SkippedScenes();

/// reach: every interactable control on every screen takes a press at its centre; one line per
/// control that does not, naming what covers it.
std::vector<std::string> CheckReach(std::shared_ptr<const engine::ContentLibrary> content);
/// language: with English and with Portuguese chosen, no text on any screen shows Cyrillic
/// (texts of panels faded out for now included: they fade in; a language's own name on its
/// button is no fault).
std::vector<std::string> CheckLanguage(std::shared_ptr<const engine::ContentLibrary> content);

/// Whether UTF-8 `text` holds a Cyrillic letter (U+0400 to U+04FF).
bool HasCyrillic(const std::string& text);

}  // namespace lanterns::check
