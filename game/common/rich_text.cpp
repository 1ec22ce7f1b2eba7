/*
 * Replaces single bytes, which leaves UTF-8 text intact because '<' and '>' never occur inside a
 * multibyte character.
 */
#include "game/common/rich_text.h"

namespace game {

std::string EscapeRichText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '<') out += "\u2039";
    else if (c == '>') out += "\u203A";
    else out += c;
  }
  return out;
}

}  // namespace game
