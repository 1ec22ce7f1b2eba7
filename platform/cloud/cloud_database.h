#pragma once
// The cloud realtime database of one client (local backend: a JSON tree in the profile folder's
// "cloud_database.json", read once; the game only observes it).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace platform::cloud {

class MainThreadQueue;

/// A record's value at one moment.
struct DataSnapshot {
  std::string Key;
  /// The record as JSON text; absent when there is no record.
  std::optional<std::string> rawJson;
};

class CloudDatabase {
 public:
  /// Subscriptions per world; more are refused with a warning.
  static constexpr std::size_t kMaxSubscriptions = 1024;
  /// Longest path accepted ("users/<id>").
  static constexpr std::size_t kMaxPathLength = 768;

  CloudDatabase(engine::World& world, MainThreadQueue& mainThread, std::string folder);
  static CloudDatabase& Of(engine::World& world);

  /// Subscribes to value changes at `path` ("users/abc"); the current value is delivered on the
  /// main thread at the next frame, and again after each change. Returns a token, 0 when the
  /// path is malformed or the limit is reached (both logged).
  int SubscribeValueChanged(const std::string& path, std::function<void(const DataSnapshot&)> handler);
  void Unsubscribe(int token);
  std::size_t subscriptionCount() const { return subs_.size(); }

  /// Replaces (or, with null, removes) the record at `path` and tells its subscribers.
  void SetLocalRecord(const std::string& path, const nlohmann::json& value);
  /// Whether `path` is slash-separated segments of letters, digits, '_' and '-'.
  static bool ValidPath(const std::string& path);

 private:
  struct Sub {
    int token;
    std::string path;
    std::function<void(const DataSnapshot&)> handler;
  };
  DataSnapshot SnapshotAt(const std::string& path) const;
  void Deliver(int token);

  engine::World& world_;
  MainThreadQueue& mainThread_;
  nlohmann::json root_ = nlohmann::json::object();
  std::vector<Sub> subs_;
  int nextToken_ = 1;
};

}  // namespace platform::cloud
