#pragma once
// The monsters a bot sees coming in its own world, and what a sensible player does about each:
// keep away from the stalker, face the ghost with a burning light, fight the rat, the slime and
// the crawler when armed, and otherwise get away.
#include <string>
#include <vector>

#include "engine/core/object.h"

#include "engine/math/vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lanterns::bots {

enum class ThreatKind { Stalker, Ghost, Beast };

struct Threat {
  engine::GameObject* monster = nullptr;
  ThreatKind kind = ThreatKind::Beast;
  std::string name;
  engine::Vector3 position;
  float distance = 0;
  /// Metres a second the monster itself comes toward the bot (its own motion, smoothed;
  /// negative when it goes away).
  float approach = 0;
  /// Whether it seems to be coming after the bot: walking at it, or already at arm's length.
  bool chasing() const { return approach > 1.f || distance < 2.5f; }
};

/// What a player sees of the monsters around it from one look to the next: where each is and
/// how fast it comes nearer.
class ThreatWatch {
 public:
  /// The living monsters within `range` metres on the bot's storey, nearest first.
  std::vector<Threat> Look(engine::World& world, engine::Vector3 from, float range, float now);
  void Forget() { seen_.clear(); }

 private:
  struct Seen {
    engine::Handle<engine::GameObject> monster;
    engine::Vector3 position;
    float at = 0, approach = 0;
  };
  std::vector<Seen> seen_;
};

/// The nearest living monster within `range` metres of `from` on the same storey; false when
/// there is none.
bool NearestThreat(engine::World& world, engine::Vector3 from, float range, Threat& out);

/// A point to run to, `distance` metres from `from` straight away from `danger` (on the floor).
engine::Vector3 AwayFrom(engine::Vector3 from, engine::Vector3 danger, float distance);

}  // namespace lanterns::bots
