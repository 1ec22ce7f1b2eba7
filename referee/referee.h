#pragma once
// The referee watches every client world of a session (a bot match, a test, a refereed script)
// and records a violation whenever the game breaks one of its rules of play. It reads the
// worlds after each frame and never changes them. Bots tell it what they meant to click and
// when they got nearer a goal, so it can judge clicks and stuck bots too.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class World;
}

namespace lanterns::referee {

struct Violation {
  /// The rule broken: "speed", "bounds", "monster-target", "disagree", "log", "click", "stuck".
  std::string rule;
  long frame = 0;
  /// The client (1-based) where it was seen; 0 when it concerns the session as a whole.
  int client = 0;
  /// The objects concerned, by name ("player1 1(Clone)", "Weeper(Clone)").
  std::string objects;
  std::string detail;
};

/// Limits the rules use; the defaults are the game's.
struct RefereeOptions {
  /// Seconds a monster may see a living player without taking a target.
  float monsterTargetSeconds = 2.f;
  /// Two clients may disagree on a still networked object by this many metres.
  float disagreeMetres = 0.5f;
  /// Seconds an object must have been still before clients must agree on it.
  float stillSeconds = 1.f;
  /// The same warning may repeat this many times in one second of game time.
  int warningsPerSecond = 10;
  /// Seconds of game time a bot may go without progress toward any goal.
  float stuckSeconds = 90.f;
  /// Violations kept; later ones are counted but not stored, so a broken run stays bounded.
  std::size_t maxViolations = 200;
};

class Referee {
 public:
  explicit Referee(RefereeOptions options = {});
  ~Referee();
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;

  /// Starts watching a client world; `client` is 1-based. The world must outlive the referee
  /// or be unwatched first.
  void Watch(int client, engine::World& world);
  void Unwatch(int client);
  /// Checks every rule after a frame of all watched worlds; reads them, never writes.
  void AfterFrame(long frame);
  /// A bot is about to click `screenPoint` meaning to press the UI element `intendedObject`.
  void NoteBotClick(int client, engine::Vector2 screenPoint, const std::string& intendedObject);
  /// The bot of `client` got nearer a goal or reached one.
  void NoteBotProgress(int client);
  /// Marks `client` as driven by a bot from now on: from here it must make progress (a click or
  /// progress note marks it too).
  void WatchBot(int client);
  /// A recording the session writes; each violation's report names it.
  void SetRecording(std::string path) { recording_ = std::move(path); }

  const std::vector<Violation>& violations() const { return violations_; }
  /// Violations seen in all, stored or not.
  long violationCount() const { return violationCount_; }
  /// The violations as a JSON array of {rule, frame, client, objects, detail[, recording]}.
  nlohmann::json ViolationsJson() const;
  /// One line: how many violations of which rule.
  std::string Summary() const;

  /// Records a violation (the rules call it; tests may too).
  void Report(Violation v);

 private:
  struct State;
  RefereeOptions options_;
  std::vector<Violation> violations_;
  long violationCount_ = 0;
  long lastFrame_ = 0;
  std::string recording_;
  std::unique_ptr<State> state_;
};

}  // namespace lanterns::referee
