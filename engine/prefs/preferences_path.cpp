#include <cstdlib>
#include <filesystem>

#include "engine/prefs/sqlite_preferences.h"

namespace engine {

namespace fs = std::filesystem;

std::string SanitizeProfileName(const std::string& profile) {
  constexpr std::size_t kMaxBytes = 100;
  std::string out;
  for (unsigned char c : profile) {
    bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                 c == '.';
    // Bytes of multi-byte UTF-8 characters can never be '/' or NUL, so they stay.
    out += ascii || c >= 0x80 ? static_cast<char>(c) : '_';
  }
  if (out.size() > kMaxBytes) {
    out.resize(kMaxBytes);
    // Do not leave half a character at the cut.
    std::size_t lead = out.size();
    while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0 && static_cast<unsigned char>(out[lead - 1]) >= 0xC0) {
      unsigned char b = static_cast<unsigned char>(out[lead - 1]);
      std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      if (out.size() - (lead - 1) < len) out.resize(lead - 1);
    }
  }
  // No hidden folders and no "." or "..".
  if (!out.empty() && out[0] == '.') out[0] = '_';
  if (out.empty()) out = "default";
  return out;
}

std::string DefaultPreferencesPath(const std::string& profile, std::string* error) {
  fs::path base;
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = fs::path(home) / ".local" / "share";
  } else {
    if (error) *error = "neither XDG_DATA_HOME nor HOME names a folder";
    return "";
  }
  fs::path dir = base / "lanterns" / SanitizeProfileName(profile);
  std::error_code ec;
  // The store holds the player's account ids: folders we make are the player's alone.
  const bool madeTop = !fs::exists(dir.parent_path(), ec);
  if (fs::create_directories(dir, ec)) {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (madeTop) fs::permissions(dir.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  if (ec || !fs::is_directory(dir, ec)) {
    if (error) *error = "cannot create \"" + dir.string() + "\": " + (ec ? ec.message() : "not a folder");
    return "";
  }
  return (dir / "prefs.sqlite").string();
}

}  // namespace engine
