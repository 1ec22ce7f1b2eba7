// A preference file is whatever is on disk: any bytes there must open as a store (possibly empty,
// the damaged file moved aside) and take a write and a flush, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/prefs/sqlite_preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("lanterns-prefs-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Log log;
  engine::Preferences prefs(log);
  prefs.SetBackend(engine::MakeSqlitePreferences(file.string()));
  for (const auto& [key, value] : prefs.values()) (void)prefs.GetString(key);
  prefs.SetInt("coinsFinal", 7);
  prefs.Save();
  return 0;
}
