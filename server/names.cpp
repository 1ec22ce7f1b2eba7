/*
 * Checks or repairs client text by decoding it one UTF-8 sequence at a time. Names are rejected
 * with a reason, while nicknames are always turned into something that can be shown.
 */
#include "server/names.h"

#include <cstdint>

namespace server {

namespace {
// Length of the UTF-8 sequence at `s[i]` and its code point, or 0 when it is not valid
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: C3 A9 has n = 2 and starts with 3, and the next byte makes it
  // (3 << 6) | 0x29 = E9.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 0x2) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}
bool Control(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }
}  // namespace

std::string NameProblem(std::string_view name, std::size_t maxBytes) {
  if (name.size() > maxBytes) return "longer than " + std::to_string(maxBytes) + " bytes";
  for (std::size_t i = 0; i < name.size();) {
    std::uint32_t cp = 0;
    std::size_t n = Sequence(name, i, cp);
    if (n == 0) return "not valid UTF-8";
    if (Control(cp)) return "holds a control character";
    i += n;
  }
  return {};
}

std::string CleanNickName(std::string_view nick, std::size_t maxBytes) {
  std::string out;
  for (std::size_t i = 0; i < nick.size();) {
    std::uint32_t cp = 0;
    std::size_t n = Sequence(nick, i, cp);
    std::string_view piece = n == 0 || Control(cp) ? std::string_view("?") : nick.substr(i, n);
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    // An invalid sequence advances by one byte only, so a valid character right after a broken one
    // is kept.
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace server
