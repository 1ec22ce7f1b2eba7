#pragma once
// The monsters a bot sees coming in its own world, and what a sensible player does about each:
// keep away from the stalker, face the ghost with a burning light, fight the rat, the slime and
// the crawler when armed, and otherwise get away.
#include <string>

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
};

/// The nearest living monster within `range` metres of `from` on the same storey; false when
/// there is none.
bool NearestThreat(engine::World& world, engine::Vector3 from, float range, Threat& out);

/// A point to run to, `distance` metres from `from` straight away from `danger` (on the floor).
engine::Vector3 AwayFrom(engine::Vector3 from, engine::Vector3 danger, float distance);

}  // namespace lanterns::bots
