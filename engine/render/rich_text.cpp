/*
 * Splits marked-up text into runs of one colour and size, and shades a control's colour by its
 * state. The parser walks the text once, gathering characters until a colour or size tag closes
 * the current run; two stacks hold the open colours and sizes, so tags nest. Tags it cannot
 * interpret stay in the text as written.
 */
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/render/ui_frame.h"

namespace engine {

namespace {

bool ParseHexColor(std::string_view v, Color& out) {
  if (v.empty() || v[0] != '#') return false;
  v.remove_prefix(1);
  if (v.size() != 3 && v.size() != 6 && v.size() != 8) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // All digits are checked before any is used, so the -1 never enters the arithmetic and `out` is
  // untouched on failure.
  for (char c : v)
    if (hex(c) < 0) return false;
  auto byte = [&](std::size_t i) { return static_cast<float>(hex(v[i]) * 16 + hex(v[i + 1])) / 255.f; };
  // A short form digit is scaled by 15 and a pair by 255: "#f80" gives green 8/15, about 0.53, and
  // "#ff8000" gives 128/255, about 0.50.
  if (v.size() == 3) {
    out = {static_cast<float>(hex(v[0])) / 15.f, static_cast<float>(hex(v[1])) / 15.f,
           static_cast<float>(hex(v[2])) / 15.f, 1.f};
  } else {
    out = {byte(0), byte(2), byte(4), v.size() == 8 ? byte(6) : 1.f};
  }
  return true;
}

bool ParseNamedColor(std::string_view v, Color& out) {
  struct Named { std::string_view name; Color c; };
  static constexpr Named kNames[] = {
      {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}},     {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}}, {"lime", {0, 1, 0, 1}},   {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},   {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},
  };
  // Quotes come off before both lookups, so "red" and "#f00" work quoted as well; the length test
  // keeps a lone quote mark from being cut.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (const Named& n : kNames)
    if (n.name == v) {
      out = n.c;
      return true;
    }
  return ParseHexColor(v, out);
}

}  // namespace

std::vector<UiTextRun> ParseRichText(const std::string& text, Color color, float size) {
  std::vector<UiTextRun> runs;
  std::vector<Color> colors{color};
  std::vector<float> sizes{size};
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    // Joins text whose style ended up unchanged: "a<color=red></color>b" gives the single run
    // "ab".
    if (!runs.empty() && runs.back().color == colors.back() && runs.back().size == sizes.back())
      runs.back().text += current;
    else
      runs.push_back({current, colors.back(), sizes.back()});
    current.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      std::size_t end = text.find('>', i);
      if (end != std::string::npos) {
        std::string_view tag(text.data() + i + 1, end - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        std::size_t eq = tag.find('=');
        std::string_view name = tag.substr(0, eq), value = eq == std::string_view::npos ? "" : tag.substr(eq + 1);
        bool known = true;
        Color c;
        // Dropped without a flush, as these tags don't alter the run's style: "a<b>b</b>" stays
        // one run.
        if (name == "b" || name == "i" || name == "u" || name == "s") {
        } else if (name == "color" && closing) {
          // The flush comes before the stack changes because it takes the style from the top of
          // both stacks.
          flush();
          // The caller's colour at the bottom is never popped, so a stray closing tag is swallowed
          // without effect.
          if (colors.size() > 1) colors.pop_back();
        } else if (name == "color" && ParseNamedColor(value, c)) {
          flush();
          colors.push_back(c);
        } else if (name == "size" && closing) {
          flush();
          if (sizes.size() > 1) sizes.pop_back();
        } else if (name == "size" && !value.empty()) {
          std::string v(value);
          char* stop = nullptr;
          float s = std::strtof(v.c_str(), &stop);
          // The whole value must be a positive number: "20" passes, while "20px" stops at the p
          // and the tag is shown as text.
          if (stop && *stop == '\0' && s > 0) {
            flush();
            sizes.push_back(std::min(s, 400.f));  // a huge size would fill the screen with one glyph
          } else {
            known = false;
          }
        } else {
          known = false;
        }
        if (known) {
          i = end + 1;
          continue;
        }
      }
    }
    // Only one character is taken, so a tag right after a stray bracket is still found: "<<b>x"
    // gives "<x".
    current += text[i++];
  }
  flush();
  return runs;
}

Color TintForState(Color c, bool interactable, bool pressed) {
  float lum = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  // Tested before `pressed`, so a disabled control looks disabled even while held. White has
  // brightness 1 and grey 0.7, so its channels become 0.79 and its alpha halves.
  if (!interactable) {
    // Greyed towards its own brightness and faded.
    float grey = lum * 0.6f + 0.1f;
    auto toGrey = [&](float v) { return v + (grey - v) * 0.7f; };
    return {toGrey(c.r), toGrey(c.g), toGrey(c.b), c.a * 0.5f};
  }
  if (pressed) {
    // A dark control lights up warm under the finger, a light one darkens: either way it shows.
    if (lum < 0.4f) return {c.r * 0.5f + 0.32f, c.g * 0.5f + 0.27f, c.b * 0.5f + 0.18f, std::max(c.a, 0.85f)};
    return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a};
  }
  return c;
}

}  // namespace engine
