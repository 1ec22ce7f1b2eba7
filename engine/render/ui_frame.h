#pragma once
// The interface as plain data: every visible canvas element as coloured rectangles and text
// runs, in drawing order (canvases by sorting order, elements parent before child, siblings in
// order), with the clip rectangles of scroll views. The layout is the game's own: each item
// sits in its element's screen rectangle (pixels from the bottom-left), turned on the screen
// by the z rotations up its chain.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/ui/rect.h"
#include "engine/ui/screen_turn.h"

namespace engine {

class World;

/// A piece of text in one colour and size.
struct UiTextRun {
  std::string text;  // UTF-8
  Color color;
  float size = 14.f;
  bool operator==(const UiTextRun&) const = default;
};

struct UiDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  Rect rect;
  /// Carries `rect` and the text laid out in it to the screen; not turned for most items,
  /// which then sit exactly in `rect`.
  ScreenTurn turn;
  /// Quad colour (alpha included, canvas groups and control states applied).
  Color color;
  /// Text: the runs, laid out in `rect` centred line by line and wrapped at its width.
  std::vector<UiTextRun> runs;
  /// Text: a focused input field's caret goes after the last character.
  bool caret = false;
  /// Only the part inside `clip` shows (scroll views; the box around a turned view).
  bool clipped = false;
  Rect clip;
  /// The object the item comes from (for tests and the debug view).
  std::string object;
};

struct UiFrame {
  std::vector<UiDrawItem> items;
};

/// Gathers every visible canvas element of the world.
UiFrame BuildUiFrame(World& world);

/// Splits rich text into runs: <color=#rrggbb[aa]> or a colour name, <size=N>, and their
/// closing tags; <b>, <i>, <u>, <s> are dropped. Unknown or broken tags stay as text.
std::vector<UiTextRun> ParseRichText(const std::string& text, Color color, float size);

/// How a control's state tints its graphic: pressed darkens, not interactable greys and fades.
Color TintForState(Color c, bool interactable, bool pressed);

}  // namespace engine
