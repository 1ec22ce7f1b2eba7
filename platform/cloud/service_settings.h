#pragma once
// The online services' settings: one JSON file ("services.json" in the profile folder) with a
// default for every value, so a missing or damaged file still leaves the game playable.
//
//   {"ads":     {"appKey": "...", "fillRate": 1, "loadSeconds": 1, "watchSeconds": 5,
//                "revenueUsd": 0.0005, "closeWhenWatched": true},
//    "chat":    {"appId": "...", "appVersion": "1.0"},
//    "bundles": {"url": "http://127.0.0.1:8089/assetbundles/testbundle", "sha256": "",
//                "timeoutSeconds": 10, "maxBytes": 4194304}}
//
// The app key and the chat app id are secrets: no log line ever shows their values.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {
class Log;
class World;
}  // namespace engine

namespace platform::cloud {

/// The simulated ad network's behaviour and the application key it is started with.
struct AdSettings {
  /// The application key registered with the ad network (secret; empty until one is set).
  std::string appKey;
  /// Chance, 0..1, that a load request fills.
  double fillRate = 1.0;
  /// Real seconds a load request takes to fill or fail.
  double loadSeconds = 1.0;
  /// Real seconds a full-screen ad plays before it counts as watched.
  double watchSeconds = 5.0;
  /// Revenue reported with each impression, in USD; none when absent.
  std::optional<double> revenueUsd = 0.0005;
  /// Whether a watched ad closes by itself (a player on the desktop closes it with its button).
  bool closeWhenWatched = true;
};

/// The chat service's application (used by the global chat).
struct ChatSettings {
  /// The chat application id (secret).
  std::string appId;
  std::string appVersion = "1.0";
};

/// Where content bundles come from and what a download may be.
struct BundleSettings {
  /// The default bundle address: a test server on this machine.
  std::string url = "http://127.0.0.1:8089/assetbundles/testbundle";
  /// Expected SHA-256 of the bundle in lowercase hex; empty: not checked.
  std::string sha256;
  double timeoutSeconds = 10.0;
  /// Largest bundle accepted, in bytes.
  std::size_t maxBytes = 4u << 20;
};

struct ServiceSettings {
  AdSettings ads;
  ChatSettings chat;
  BundleSettings bundles;
  /// The player's profile folder, where the cloud account, the local database and the analytics
  /// events are kept; empty: in memory only (tests).
  std::string profileFolder;

  /// The world's settings (defaults until the app loads a file).
  static ServiceSettings& Of(engine::World& world);
};

/// Reads the settings file at `path` over `out`: an absent file keeps the defaults; a damaged
/// file or a bad value is logged (by key, never by value) and that value keeps its default.
/// Returns false when the file exists but could not be read as settings.
bool LoadServiceSettings(const std::string& path, ServiceSettings& out, engine::Log& log);
/// As LoadServiceSettings, from JSON text.
bool ParseServiceSettings(const std::string& text, ServiceSettings& out, engine::Log& log);

/// "<profileFolder>/services.json".
std::string ServiceSettingsPath(const std::string& profileFolder);

}  // namespace platform::cloud
