#pragma once
// What a bot match asks of whoever judges it: it watches the clients' worlds, hears what the
// bots meant to click and when they got nearer a goal, and lists the violations it saw.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/vector.h"

namespace engine {
class World;
}

namespace lanterns::bots {

class MatchReferee {
 public:
  virtual ~MatchReferee() = default;
  /// Client `client` (1-based) plays in `world`; called again when the client is reopened.
  virtual void Watch(int client, engine::World& world) = 0;
  virtual void AfterFrame(long frame) = 0;
  virtual void NoteBotClick(int client, engine::Vector2 point, const std::string& intended) = 0;
  virtual void NoteBotProgress(int client) = 0;
  /// The violations seen, as a JSON array.
  virtual nlohmann::json ViolationsJson() const = 0;
  virtual long violationCount() const = 0;
};

/// Judges nothing: a match without a referee.
class NullReferee : public MatchReferee {
 public:
  void Watch(int, engine::World&) override {}
  void AfterFrame(long) override {}
  void NoteBotClick(int, engine::Vector2, const std::string&) override {}
  void NoteBotProgress(int) override {}
  nlohmann::json ViolationsJson() const override { return nlohmann::json::array(); }
  long violationCount() const override { return 0; }
};

}  // namespace lanterns::bots
