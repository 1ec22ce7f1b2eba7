#pragma once
// The preference store's file on disk: an SQLite database written one transaction per flush.
#include <memory>
#include <string>

#include "engine/core/preferences.h"

namespace engine {

struct SqlitePreferencesOptions {
  /// SQLite's length limit for one value in bytes (0 = SQLite's own); a longer value fails the save.
  int maxValueBytes = 0;
};

/// A backend that keeps the store in the SQLite file at `path` (created when missing). Only a
/// file proven damaged (not a database, failing its integrity check, a foreign layout) is
/// renamed to "<path>.damaged-<n>" (the first unused n from 1) and the store starts empty. A
/// file that can be read but not written is read; one that cannot be read at all (permissions)
/// is left in place, logged, and never written over in that run.
std::unique_ptr<PreferenceBackend> MakeSqlitePreferences(const std::string& path, SqlitePreferencesOptions options = {});

/// "$XDG_DATA_HOME/lanterns/<profile>/prefs.sqlite" (XDG_DATA_HOME falling back to
/// "~/.local/share"), creating the folders. A profile name is reduced to letters, digits, '-',
/// '_' and '.' (no leading '.'), so it always names one folder; an empty one is "default".
/// Returns an empty string, with `error` set, when the folders cannot be made.
std::string DefaultPreferencesPath(const std::string& profile, std::string* error = nullptr);

/// The folder-safe form of a profile name used by DefaultPreferencesPath.
std::string SanitizeProfileName(const std::string& profile);

}  // namespace engine
