/*
 * Registers the drawable elements' fields and computes what a label shows once markup and surplus
 * lines are removed. Fill amounts pass through a clamping setter, also when set by reflection, so
 * scaling a width by them cannot enlarge or flip it.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {

void Graphic::Register(TypeBuilder<Graphic>& t) {
  t.field<&Graphic::color>("color").field<&Graphic::raycastTarget>("raycastTarget");
}

void Image::set_fillAmount(float f) { fillAmount_ = std::clamp(f, 0.f, 1.f); }

void Image::Register(TypeBuilder<Image>& t) {
  t.base<Graphic>()
      .field<&Image::sprite>("sprite")
      .field<&Image::type>("type")
      .property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                       [](Image& i, float f) { i.set_fillAmount(f); });
}

std::string Text::StripMarkup(const std::string& s) {
  static constexpr std::array<std::string_view, 8> kTags = {"b", "i", "u", "s", "color", "size", "material", "quad"};
  std::string out;
  out.reserve(s.size());
  // The step depends on the branch: a known tag is skipped whole, anything else is copied one
  // character at a time. "<color=#f00>Hi</color>" gives "Hi", while "<x>" stays as it is.
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      std::size_t end = s.find('>', i);
      if (end != std::string::npos) {
        std::string_view inner(s.data() + i + 1, end - i - 1);
        // The empty check guards inner[0] for "<>". Dropping the slash lets opening and closing
        // tags share one lookup.
        if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
        std::string_view name = inner.substr(0, inner.find_first_of("= "));
        if (std::find(kTags.begin(), kTags.end(), name) != kTags.end()) {
          i = end + 1;
          continue;
        }
      }
    }
    out += s[i++];
  }
  return out;
}

std::string Text::visibleText() const {
  // Markup goes before the lines are counted, so the cut cannot split a tag. With a limit of 1,
  // "a\nb" gives "a".
  std::string s = richText ? StripMarkup(text) : text;
  if (maxVisibleLines <= 0) return s;
  int lines = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' && ++lines == maxVisibleLines) return s.substr(0, i);
  return s;
}

void Text::Register(TypeBuilder<Text>& t) {
  t.base<Graphic>()
      .field<&Text::text>("text")
      .field<&Text::fontSize>("fontSize")
      .field<&Text::richText>("richText")
      .field<&Text::maxVisibleLines>("maxVisibleLines")
      .property<std::string>("visibleText", [](const Text& x) { return x.visibleText(); },
                             [](Text&, const std::string&) {}, kState);
}

}  // namespace engine
