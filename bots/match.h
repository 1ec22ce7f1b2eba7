#pragma once
// A bot match: N bots, each its own client world with a fresh profile, in one room, until the
// level is cleared (every page, door, rune and mission done) or the time runs out. One
// progress line per bot every 30 simulated seconds; the summary as one JSON line at the end.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "bots/bot.h"

namespace engine {
class ContentLibrary;
class World;
}  // namespace engine

namespace lanterns::bots {

class MatchReferee;

struct MatchOptions {
  int bots = 4;
  std::uint64_t seed = 1;
  /// "HOST:PORT" of a room server; empty: the embedded one.
  std::string server;
  /// The time limit, in simulated minutes.
  float minutes = 20.f;
  /// Echo every log line.
  bool verbose = false;
  /// Each bot traces its way on stderr.
  bool trace = false;
};

/// Exit statuses of a match.
enum MatchExit : int { kMatchCleared = 0, kMatchViolation = 1, kMatchTimeUp = 3 };

struct MatchResult {
  bool cleared = false;
  double simulatedSeconds = 0, wallSeconds = 0;
  nlohmann::json violations = nlohmann::json::array();
  std::vector<BotStats> perBot;
  /// Seconds of wall time the bots spent thinking, of all the frames' time.
  double botSeconds = 0, frameSeconds = 0;
  int exitStatus = kMatchTimeUp;
  /// The summary line: {"match": {...}}.
  nlohmann::json Summary(std::uint64_t seed, int bots) const;
};

/// Whether the level is done on every client: all pages found, every door open, and no rune and
/// no mission object left once they were laid out. Reads the worlds, never changes them.
class LevelWatch {
 public:
  /// Looks at the worlds (all of them in the level, or the level is not cleared).
  void Observe(const std::vector<engine::World*>& worlds);
  bool cleared() const { return cleared_; }

 private:
  bool runesLaidOut_ = false, missionsLaidOut_ = false, cleared_ = false;
};

/// Runs a match; `referee` may be null (no judging).
MatchResult RunMatch(const MatchOptions& options, std::shared_ptr<const engine::ContentLibrary> content,
                     std::ostream& out, std::ostream& err, MatchReferee* referee);

}  // namespace lanterns::bots
