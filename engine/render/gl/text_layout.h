#pragma once
// Lays text runs out in a rectangle: lines split at line breaks and wrapped at the width
// between words, each line centred, the block centred vertically.
#include <vector>

#include "engine/math/color.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/ui_frame.h"

namespace engine::gl {

struct PlacedGlyph {
  GlyphQuad quad;
  Color color;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  /// Where a caret after the last character stands: x, bottom and height in pixels.
  float caretX = 0, caretY = 0, caretHeight = 0;
};

TextLayout LayOutText(const FontAtlas& font, const std::vector<UiTextRun>& runs, Rect rect);

}  // namespace engine::gl
