/*
 * Reads the services' JSON settings over a structure that already holds its defaults.
 * LoadServiceSettings checks the file's presence and size and passes the text to
 * ParseServiceSettings, which goes through the sections with one Reader each. A Reader writes a
 * value only after its type and range have passed, so a bad entry costs that entry alone and the
 * rest are still applied.
 */
#include "platform/cloud/service_settings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace platform::cloud {

namespace {

using nlohmann::json;

// A settings file is a few hundred bytes; anything far bigger is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;

// Holds references, so the parsed document (or the shared empty object) and the log must outlive
// it. An absent key is silent; a present but unusable one is logged and leaves the target as it
// was.
struct Reader {
  const json& section;
  std::string prefix;
  engine::Log& log;

  const json* Get(const char* key) const {
    if (!section.is_object() || !section.contains(key)) return nullptr;
    return &section[key];
  }
  void Bad(const char* key, const char* want) const {
    // Only the key: some values are secrets.
    log.Warning("services settings: \"" + prefix + key + "\" is not " + want + "; the default is kept");
  }
  void String(const char* key, std::string& v, std::size_t maxLen = 512) const {
    const json* j = Get(key);
    if (!j) return;
    if (!j->is_string() || j->get_ref<const std::string&>().size() > maxLen) return Bad(key, "a short text");
    v = j->get<std::string>();
  }
  void Number(const char* key, double& v, double lo, double hi) const {
    const json* j = Get(key);
    if (!j) return;
    // The type is tested first because get<double> throws on a value such as a string. Both bounds
    // are accepted.
    if (!j->is_number() || !(j->get<double>() >= lo && j->get<double>() <= hi)) {
      std::ostringstream want;
      want << "a number from " << lo << " to " << hi;
      return Bad(key, want.str().c_str());
    }
    v = j->get<double>();
  }
  void Bool(const char* key, bool& v) const {
    const json* j = Get(key);
    if (!j) return;
    if (!j->is_boolean()) return Bad(key, "true or false");
    v = j->get<bool>();
  }
};

// Uppercase digits are refused because Sha256Hex produces lowercase and the bundle check compares
// the two as plain strings.
bool IsLowerHexDigest(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return false;
  return true;
}

bool IsWebAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

}  // namespace

ServiceSettings& ServiceSettings::Of(engine::World& world) { return world.Shared<ServiceSettings>(); }

std::string ServiceSettingsPath(const std::string& profileFolder) {
  return (std::filesystem::path(profileFolder) / "services.json").string();
}

bool ParseServiceSettings(const std::string& text, ServiceSettings& out, engine::Log& log) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Warning("services settings: not a JSON object; every default is kept");
    return false;
  }
  // Static because the lambda below returns a reference to it, which a Reader keeps.
  static const json kEmpty = json::object();
  auto section = [&](const char* name) -> const json& {
    if (!doc.contains(name)) return kEmpty;
    if (!doc[name].is_object()) {
      log.Warning(std::string("services settings: \"") + name + "\" is not an object; its defaults are kept");
      return kEmpty;
    }
    return doc[name];
  };

  Reader ads{section("ads"), "ads.", log};
  ads.String("appKey", out.ads.appKey);
  ads.Number("fillRate", out.ads.fillRate, 0.0, 1.0);
  ads.Number("loadSeconds", out.ads.loadSeconds, 0.0, 600.0);
  ads.Number("watchSeconds", out.ads.watchSeconds, 0.0, 600.0);
  // Null and absent differ here: null clears the revenue, while a missing key keeps the default
  // amount.
  if (const json* r = ads.Get("revenueUsd")) {
    if (r->is_null()) out.ads.revenueUsd.reset();
    else if (r->is_number() && r->get<double>() >= 0.0 && r->get<double>() <= 1000.0) out.ads.revenueUsd = r->get<double>();
    else ads.Bad("revenueUsd", "null or a number from 0 to 1000");
  }
  ads.Bool("closeWhenWatched", out.ads.closeWhenWatched);

  Reader chat{section("chat"), "chat.", log};
  chat.String("appId", out.chat.appId);
  chat.String("appVersion", out.chat.appVersion, 64);

  Reader bundles{section("bundles"), "bundles.", log};
  // Read into a copy first, so text that is short enough but has the wrong scheme never reaches
  // the settings.
  std::string url = out.bundles.url;
  bundles.String("url", url, 2048);
  if (IsWebAddress(url)) out.bundles.url = url;
  else bundles.Bad("url", "an http:// or https:// address");
  std::string digest = out.bundles.sha256;
  // A longer text is logged by String and leaves the copy at the old digest, so the test below
  // does not report it a second time.
  bundles.String("sha256", digest, 64);
  if (digest.empty() || IsLowerHexDigest(digest)) out.bundles.sha256 = digest;
  else bundles.Bad("sha256", "empty or 64 lowercase hex digits");
  bundles.Number("timeoutSeconds", out.bundles.timeoutSeconds, 0.1, 300.0);
  // Number works on doubles, so the size takes a detour through one. The upper limit, 67108864, is
  // held exactly, and a fraction is cut off: 1000.9 becomes 1000.
  double maxBytes = static_cast<double>(out.bundles.maxBytes);
  bundles.Number("maxBytes", maxBytes, 1.0, 64.0 * 1024 * 1024);
  out.bundles.maxBytes = static_cast<std::size_t>(maxBytes);
  // True means the text was a JSON object; single values may still have been refused and logged.
  return true;
}

bool LoadServiceSettings(const std::string& path, ServiceSettings& out, engine::Log& log) {
  std::error_code ec;
  // A missing file is the normal first start, not a failure.
  if (!std::filesystem::exists(path, ec)) return true;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSettingsBytes) {
    log.Warning("services settings: \"" + path + "\" is unreadable or too large; every default is kept");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that could not be opened has its fail bit set without end-of-file, and is caught here.
  if (!in && !in.eof()) {
    log.Warning("services settings: cannot read \"" + path + "\"; every default is kept");
    return false;
  }
  return ParseServiceSettings(text.str(), out, log);
}

}  // namespace platform::cloud
