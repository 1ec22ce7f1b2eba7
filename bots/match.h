#pragma once
// A bot match: N bots, each its own client world with a fresh profile, in one room, until the
// level is cleared (every page, door, rune and mission done) or the time runs out. One
// progress line per bot every 30 simulated seconds; the summary as one JSON line at the end.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "bots/bot.h"

namespace engine {
class ContentLibrary;
class Preferences;
class World;
}  // namespace engine

namespace lanterns::referee {
class Referee;
}

namespace lanterns::bots {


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
  /// The bots fight the monsters they can beat (see BotOptions::fight).
  bool fight = true;
  /// The bots come as friends: bot 1 makes a room for friends, the others join it by its code
  /// (which the match hands on, as friends tell each other).
  bool team = false;
  /// The bots hide in the locker or wardrobe when chased (see BotOptions::hide).
  bool hide = false;
  /// Writes into a client's fresh profile before it starts (a returning player's saved
  /// inventory, say); none: every profile is new.
  std::function<void(int client, engine::Preferences& prefs)> prepareProfile;
  /// Write a recording of the match here (empty: none); violations name it.
  std::string record;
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

/// Whether the room has cleared the level: every page found, every door opened, and no rune
/// and no mission object left once they were laid out. A page counts once any client saw it
/// collected and a door once any client saw it open: a player who comes back into the level
/// finds its own pages again and the doors shut (their opening is not replayed to late
/// joiners), yet the room has done them. Reads the worlds, never changes them.
class LevelWatch {
 public:
  void Observe(const std::vector<engine::World*>& worlds);
  bool cleared() const { return cleared_; }
  /// What the room still has to do, as words ("page LostPage2, door BrownDoor, 2 runes").
  std::string Remaining() const { return remaining_; }

 private:
  std::string remaining_;
  /// The pages each world had when it loaded the level (a world leaving the level forgets).
  std::map<const engine::World*, std::set<std::string>> pagesSeen_;
  std::set<std::string> pagesFound_, doors_, doorsOpened_;
  bool runesLaidOut_ = false, missionsLaidOut_ = false, cleared_ = false;
};

/// Runs a match judged by `referee` (null: a referee of the match's own, with default rules).
MatchResult RunMatch(const MatchOptions& options, std::shared_ptr<const engine::ContentLibrary> content,
                     std::ostream& out, std::ostream& err, referee::Referee* referee);

}  // namespace lanterns::bots
