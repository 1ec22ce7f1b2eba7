#pragma once
// The analytics service of one client. The local backend keeps every event in memory (for tests
// and dumps) and, with a profile folder, appends it as a JSON line to "analytics.jsonl" there,
// so a player can read what would be reported. Events may be logged from any thread.
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace engine {
class Log;
class World;
}  // namespace engine

namespace platform::cloud {

/// One event parameter: a name with a text or a double value.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

class Analytics {
 public:
  /// The service's predefined event names.
  static constexpr const char* kEventAppOpen = "app_open";
  static constexpr const char* kEventLevelStart = "level_start";
  /// Events kept in memory; older ones are dropped.
  static constexpr std::size_t kMaxKeptEvents = 10000;
  /// The events file stops growing past this size (one warning says so).
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  /// Names follow the service's rule: 1-40 of a-z, 0-9 and '_', starting with a letter.
  static constexpr std::size_t kMaxNameLength = 40;
  static constexpr std::size_t kMaxParameters = 25;
  static constexpr std::size_t kMaxTextValueLength = 100;

  /// The world's analytics service; its file goes to the world's profile folder, if any.
  static Analytics& Of(engine::World& world);

  /// Collection starts on; while off, events are dropped.
  void SetAnalyticsCollectionEnabled(bool on);
  bool collectionEnabled() const;
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters);

  /// A copy of the kept events, oldest first.
  std::vector<AnalyticsEvent> events() const;
  /// How many kept events have this name.
  std::size_t Count(const std::string& name) const;
  /// Names of the kept events, oldest first.
  std::vector<std::string> Names() const;
  /// Events refused for a bad name or parameters.
  std::size_t rejected() const;
  void Clear();

  /// Where events are appended as JSON lines; empty: memory only.
  void SetOutputFile(std::string path);
  /// Warnings go to `log` when they arise on the thread that attached it.
  void AttachLog(engine::Log* log);

 private:
  static bool ValidName(const std::string& name);
  void Warn(const std::string& text);
  void Append(const AnalyticsEvent& e);

  mutable std::mutex mutex_;
  bool enabled_ = true;
  std::vector<AnalyticsEvent> events_;
  std::size_t rejected_ = 0;
  std::string file_;
  std::size_t fileBytes_ = 0;
  bool fileFull_ = false;
  bool fileChecked_ = false;
  engine::Log* log_ = nullptr;
  std::thread::id logThread_;
  bool configured_ = false;
};

}  // namespace platform::cloud
