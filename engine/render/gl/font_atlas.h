#pragma once
// A TrueType font baked into one texture: Latin, Latin-1 and Cyrillic glyphs (and common
// punctuation), laid out along lines with wrapping. The texture's last texel is white, so
// solid rectangles draw from the same texture as glyphs.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

/// A glyph quad in pixels (y up) with its texture corners.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// Bakes the font file; false with `error` set when it cannot be read or baked.
  bool Load(const std::string& ttfPath, std::string& error);
  bool loaded() const { return !glyphs_.empty(); }
  /// The baked size, in pixels of line height; other sizes scale from it.
  static constexpr float kBakeSize = 48.f;
  static constexpr int kWidth = 2048, kHeight = 2048;
  /// Single-channel texture data, kWidth x kHeight, row 0 at the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  /// How far the pen moves for `codepoint` at `size` pixels.
  float Advance(std::uint32_t codepoint, float size) const;
  /// The quad for `codepoint` with the pen at (x, baseline) in y-up pixels; false for a blank.
  bool Quad(std::uint32_t codepoint, float size, float x, float baseline, GlyphQuad& out) const;
  /// Distance from the top of a line to its baseline, at `size`.
  float Ascent(float size) const { return ascent_ * size / kBakeSize; }
  /// Texture coordinates of the white texel.
  float whiteU() const { return (kWidth - 0.5f) / kWidth; }
  float whiteV() const { return (kHeight - 0.5f) / kHeight; }

  /// The first font file found: $LANTERNS_FONT, then DejaVu Sans from the system's fonts.
  static std::string FindDefaultFont();
  /// The icon font: $LANTERNS_ICON_FONT, then Font Awesome from the system's fonts ("" if none).
  static std::string FindIconFont();
  /// Why the icon font was not baked ("" when it was); text draws either way.
  const std::string& iconError() const { return iconError_; }

 private:
  struct Glyph;
  const Glyph* Find(std::uint32_t codepoint) const;
  std::vector<std::uint8_t> pixels_;
  std::vector<Glyph> glyphs_;  // sorted by codepoint
  float ascent_ = 0;
  std::string iconError_;
};

/// The next code point of UTF-8 text at `i` (advancing it); U+FFFD for a broken sequence.
std::uint32_t NextCodepoint(const std::string& s, std::size_t& i);

}  // namespace engine::gl
