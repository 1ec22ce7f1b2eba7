/*
 * Turns styled runs into positioned glyphs in two passes. The first splits characters into lines
 * and wraps a line as soon as it grows too wide. The second walks the lines from the top down,
 * with y growing upwards, and places glyphs on a baseline shared by the whole line. The caret is
 * overwritten on each line, so the last line's values remain.
 */
#include "engine/render/gl/text_layout.h"

#include <algorithm>

namespace engine::gl {

namespace {

struct Char {
  std::uint32_t cp;
  float size;
  Color color;
  float advance;
};

struct Line {
  std::vector<Char> chars;
  float width = 0, height = 0;
};

}  // namespace

TextLayout LayOutText(const FontAtlas& font, const std::vector<UiTextRun>& runs, Rect rect) {
  TextLayout out;
  std::vector<Line> lines(1);
  float lastSize = runs.empty() ? 14.f : runs.front().size;
  auto finish = [&](Line& l) {
    l.width = 0;
    for (const Char& c : l.chars) l.width += c.advance;
  };
  for (const UiTextRun& run : runs) {
    lastSize = run.size;
    lines.back().height = std::max(lines.back().height, run.size * 1.2f);
    for (std::size_t i = 0; i < run.text.size();) {
      std::uint32_t cp = NextCodepoint(run.text, i);
      if (cp == '\n') {
        lines.emplace_back();
        lines.back().height = run.size * 1.2f;
        continue;
      }
      Line& line = lines.back();
      Char ch{cp, run.size, run.color, font.Advance(cp, run.size)};
      line.chars.push_back(ch);
      finish(line);
      // A zero width turns wrapping off, and a lone character stays even if it is too wide, since
      // moving it would only leave an empty line behind.
      if (line.width > rect.width && rect.width > 0 && line.chars.size() > 1) {
        // Break after the last space, or before this character when the word fills the line.
        std::size_t cut = line.chars.size() - 1;
        // If the d of "ab cd" overflows, k stops at 3: "cd" moves down, and the trailing space is
        // then dropped to leave "ab".
        for (std::size_t k = line.chars.size() - 1; k > 0; --k)
          if (line.chars[k - 1].cp == ' ') {
            cut = k;
            break;
          }
        Line next;
        next.chars.assign(line.chars.begin() + static_cast<std::ptrdiff_t>(cut), line.chars.end());
        line.chars.resize(cut);
        while (!line.chars.empty() && line.chars.back().cp == ' ') line.chars.pop_back();
        finish(line);
        finish(next);
        // Read before push_back, which can reallocate lines and leave the line reference dangling.
        next.height = line.height;
        lines.push_back(std::move(next));
      }
    }
  }
  for (Line& l : lines) {
    // Without runs, the single empty line still gets 14 * 1.2 = 16.8, which gives the caret a
    // height.
    if (l.height == 0) l.height = lastSize * 1.2f;
    for (const Char& c : l.chars) l.height = std::max(l.height, c.size * 1.2f);
  }
  float total = 0;
  for (const Line& l : lines) total += l.height;
  // Two lines of size 20 in a rect 100 high at y 0 total 48, so top is 74 and the second line ends
  // at 26.
  float top = rect.y + rect.height * 0.5f + total * 0.5f;
  for (const Line& l : lines) {
    float x = rect.x + (rect.width - l.width) * 0.5f;
    float baseline = top - l.height * 0.1f - font.Ascent(l.height / 1.2f) * 0.92f;
    for (const Char& c : l.chars) {
      PlacedGlyph g;
      if (font.Quad(c.cp, c.size, x, baseline, g.quad)) {
        g.color = c.color;
        out.glyphs.push_back(g);
      }
      x += c.advance;
    }
    out.caretX = x + 1;
    out.caretY = top - l.height;
    out.caretHeight = l.height;
    top -= l.height;
  }
  return out;
}

}  // namespace engine::gl
