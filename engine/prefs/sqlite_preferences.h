#pragma once
// The preference store's file on disk: an SQLite database written one transaction per flush.
#include <memory>
#include <string>

#include "engine/core/preferences.h"

namespace engine {

/// A backend that keeps the store in the SQLite file at `path` (created when missing). A file
/// that cannot be opened or fails its integrity check is renamed to "<path>.damaged-<n>" (the
/// first unused n from 1), the failure is logged, and the store starts empty.
std::unique_ptr<PreferenceBackend> MakeSqlitePreferences(const std::string& path);

/// "$XDG_DATA_HOME/lanterns/<profile>/prefs.sqlite" (XDG_DATA_HOME falling back to
/// "~/.local/share"), creating the folders. A profile name is reduced to letters, digits, '-',
/// '_' and '.' (no leading '.'), so it always names one folder; an empty one is "default".
/// Returns an empty string, with `error` set, when the folders cannot be made.
std::string DefaultPreferencesPath(const std::string& profile, std::string* error = nullptr);

/// The folder-safe form of a profile name used by DefaultPreferencesPath.
std::string SanitizeProfileName(const std::string& profile);

}  // namespace engine
