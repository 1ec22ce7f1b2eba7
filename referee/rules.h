#pragma once
// The referee's rules, each a function over what it watches. They read worlds and report
// violations through the judge; none of them changes a world.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "referee/referee.h"
#include "referee/watched_client.h"

namespace engine { class GameObject; }

namespace lanterns::referee {

/// What a rule needs to judge one frame.
struct Judge {
  const RefereeOptions& options;
  long frame;
  std::function<void(Violation)> report;
};

/// A living character this client owns moved further in one frame than it can run, and no
/// designed move announced it.
void CheckSpeed(const Judge& judge, WatchedClient& client);
/// A character or monster is under the lowest floor or outside the level's box.
void CheckBounds(const Judge& judge, WatchedClient& client);
/// A monster that sees a living player (in its sight volume, in line of sight) has not taken a
/// target within the allowed time.
void CheckMonsterTargets(const Judge& judge, WatchedClient& client);
/// An error in the client's log, or the same warning too often in one second.
void CheckLog(const Judge& judge, WatchedClient& client);
/// A bot-driven client made no progress toward any goal for too long.
void CheckStuck(const Judge& judge, WatchedClient& client);

/// Per network view, what the clients have shown of it.
struct ViewWatch {
  struct Seen {
    engine::Vector3 position;
    double stillSince = 0;  // world clock of the client that saw it
    bool active = false;
    int object = 0;  // the copy's instance: a fresh copy (the client came back in) starts anew
  };
  std::map<int, Seen> byClient;
  /// Frames the view has been missing on some client while others had it.
  long missingSince = -1;
  bool reportedPosition = false, reportedMissing = false;
};
/// What the clients of one room have shown of its views, by room ("name#scene") and view id.
using RoomViews = std::map<std::string, std::map<int, ViewWatch>>;
/// Clients in one room disagree on where a still networked object is, or whether it exists.
void CheckAgreement(const Judge& judge, std::vector<WatchedClient>& clients, RoomViews& rooms);

/// Why a click at `point` on `world` does not reach `intended` ("" when it does).
std::string JudgeClick(engine::World& world, engine::Vector2 point, const std::string& intended);

/// The living player characters of a world ("Player" tag, not dead), in creation order.
std::vector<engine::GameObject*> LivingCharacters(engine::World& world);
/// "x,y,z" with two decimals.
std::string Where(engine::Vector3 p);

}  // namespace lanterns::referee
