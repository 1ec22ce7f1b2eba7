/*
 * Bakes a text font, and an icon font when one is found, into a single-channel texture with
 * stb_truetype, then tells where the quad for a code point goes. Load fills the pixels, the glyph
 * table and the ascent; Advance and Quad look glyphs up through Find and scale the baked metrics
 * to the asked size. NextCodepoint turns UTF-8 text into the code points those two take. Load has
 * to succeed first: with an empty table Find returns null, so advances are zero and no quad comes
 * out.
 */
#include "engine/render/gl/font_atlas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace engine::gl {

// Offsets and advance are in pixels at the baked size. Defining it here keeps stb types out of the
// header.
struct FontAtlas::Glyph {
  std::uint32_t codepoint;
  stbtt_packedchar packed;
};

namespace {
// Covers first to first + count - 1, so {32, 95} is 32 to 126.
struct Range { std::uint32_t first, count; };
// ASCII, Latin-1, Cyrillic, general punctuation (dashes, quotes, ellipsis), the euro sign.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x400, 256}, {0x2010, 23}, {0x20AC, 1}};
// The icon font's glyphs sit in the private use area.
constexpr Range kIconRange = {0xF000, 0x2E0};

// Sets `error` only on failure. The size is tested before stb counts the fonts, because stb reads
// the header without being told the buffer's length.
bool ReadFont(const std::string& path, std::vector<unsigned char>& ttf, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + path;
    return false;
  }
  ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Fonts are a few megabytes at most; anything larger is not one.
  if (ttf.size() < 12 || ttf.size() > 64u << 20 || stbtt_GetNumberOfFonts(ttf.data()) < 1) {
    error = "not a TrueType font: " + path;
    return false;
  }
  return true;
}
}  // namespace

// Defined here, like the destructor, because the vector member needs Glyph to be complete.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

// A variable that does not name a regular file is passed over, not reported. The error_code
// overload keeps a failed lookup from throwing.
std::string FontAtlas::FindDefaultFont() {
  std::error_code ec;
  if (const char* env = std::getenv("LANTERNS_FONT"); env && std::filesystem::is_regular_file(env, ec)) return env;
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

std::string FontAtlas::FindIconFont() {
  std::error_code ec;
  if (const char* env = std::getenv("LANTERNS_ICON_FONT"); env && std::filesystem::is_regular_file(env, ec)) return env;
  for (const char* p : {"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
                        "/usr/share/fonts/TTF/fontawesome-webfont.ttf"})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
  std::vector<unsigned char> ttf;
  if (!ReadFont(path, ttf, error)) return false;
  stbtt_fontinfo info;
  // Index 0 picks the first face when the file is a collection.
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "cannot open the font " + path;
    return false;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  // The scale makes ascent minus descent equal kBakeSize: with 1900 and -500 units it is 48 / 2400
  // = 0.02, giving an ascent of 38 pixels.
  ascent_ = static_cast<float>(asc) * stbtt_ScaleForPixelHeight(&info, kBakeSize);

  pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  stbtt_pack_context pc;
  // Stride 0 means tightly packed rows; padding 1 leaves an empty texel between glyphs, so
  // sampling at an edge does not pick up a neighbour.
  if (!stbtt_PackBegin(&pc, pixels_.data(), kWidth, kHeight, 0, 1, nullptr)) {
    error = "cannot start baking the font";
    return false;
  }
  std::vector<Glyph> glyphs;
  bool ok = true;
  for (const Range& r : kRanges) {
    std::vector<stbtt_packedchar> packed(r.count);
    stbtt_pack_range range{};
    range.font_size = kBakeSize;
    range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    range.num_chars = static_cast<int>(r.count);
    range.chardata_for_range = packed.data();
    // The call stands left of `&& ok`, so it runs for each range while one failure still sticks.
    ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1) && ok;
    for (std::uint32_t i = 0; i < r.count; ++i) glyphs.push_back({r.first + i, packed[i]});
  }
  // Icons come from their own font into the same atlas, so an icon is text like any other.
  std::vector<unsigned char> icons;
  std::string iconPath = FindIconFont();
  iconError_.clear();
  if (iconPath.empty()) {
    iconError_ = "no icon font found (install fonts-font-awesome or set LANTERNS_ICON_FONT); icons are not drawn";
  } else if (ReadFont(iconPath, icons, iconError_)) {
    std::vector<stbtt_packedchar> packed(kIconRange.count);
    stbtt_pack_range range{};
    range.font_size = kBakeSize * 0.8f;  // icons fill their line more than letters do
    range.first_unicode_codepoint_in_range = static_cast<int>(kIconRange.first);
    range.num_chars = static_cast<int>(kIconRange.count);
    range.chardata_for_range = packed.data();
    // A failure here leaves `ok` alone and adds no glyphs: text still loads and Find returns null
    // for icons.
    if (stbtt_PackFontRanges(&pc, icons.data(), 0, &range, 1)) {
      for (std::uint32_t i = 0; i < kIconRange.count; ++i) glyphs.push_back({kIconRange.first + i, packed[i]});
    } else {
      iconError_ = "the icon font's glyphs do not fit the atlas; icons are not drawn";
    }
  }
  // Ends packing only after both fonts, which share this context, and before the check below so
  // that both outcomes free the packer's memory.
  stbtt_PackEnd(&pc);
  if (!ok) {
    error = "the font's glyphs do not fit the atlas";
    pixels_.clear();
    return false;
  }
  // The packer fills from the top-left and the glyphs take about half of the atlas, so the
  // last texel is free: make it the solid one.
  pixels_.back() = 255;
  // Find's binary search relies on this order.
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  glyphs_ = std::move(glyphs);
  return true;
}

// Falls back to '?' for a code point that was not baked, such as 0x4E2D. The test against '?'
// itself ends the recursion when the table lacks that too.
const FontAtlas::Glyph* FontAtlas::Find(std::uint32_t cp) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                             [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
  if (it != glyphs_.end() && it->codepoint == cp) return &*it;
  if (cp >= kIconRange.first && cp < kIconRange.first + kIconRange.count) return nullptr;  // no icon font: blank
  if (cp != '?') return Find('?');
  return nullptr;
}

float FontAtlas::Advance(std::uint32_t cp, float size) const {
  const Glyph* g = Find(cp);
  return g ? g->packed.xadvance * size / kBakeSize : 0.f;
}

bool FontAtlas::Quad(std::uint32_t cp, float size, float x, float baseline, GlyphQuad& out) const {
  const Glyph* g = Find(cp);
  // A blank such as a space has an empty rectangle; it still advances the pen but draws nothing.
  if (!g || g->packed.x1 == g->packed.x0) return false;
  const stbtt_packedchar& p = g->packed;
  float s = size / kBakeSize;
  // Packed offsets are y-down from the baseline; the screen here is y-up.
  out.x0 = x + p.xoff * s;
  out.x1 = x + p.xoff2 * s;
  // With size 24, baseline 100 and a baked yoff of -34, the top edge y1 lands at 100 + 17 = 117.
  out.y0 = baseline - p.yoff2 * s;
  out.y1 = baseline - p.yoff * s;
  out.u0 = static_cast<float>(p.x0) / kWidth;
  out.u1 = static_cast<float>(p.x1) / kWidth;
  out.v0 = static_cast<float>(p.y1) / kHeight;  // bottom of the glyph
  out.v1 = static_cast<float>(p.y0) / kHeight;
  return true;
}

// Needs i < s.size(). For the bytes C3 A9, the lead gives extra = 1 and C3 & 1F = 3, then (3 << 6)
// | 29 = E9 in hex, and i moves by 2.
std::uint32_t NextCodepoint(const std::string& s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) {
    // A stray continuation byte or an impossible lead is consumed alone, so a loop over the text
    // keeps moving.
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so it is read afresh next time: E2 41 gives
      // U+FFFD and then 'A'. At a cut-off end, i becomes s.size().
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace engine::gl
