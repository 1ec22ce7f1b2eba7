#include "bots/bot_threats.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/monsters/monster.h"
#include "platform/npc/monster_agent.h"

namespace lanterns::bots {

namespace {
struct Kind {
  const char* name;
  ThreatKind kind;
};
constexpr Kind kMonsters[] = {{"Rat(Clone)", ThreatKind::Beast},
                              {"Slime(Clone)", ThreatKind::Beast},
                              {"Crawler(Clone)", ThreatKind::Beast},
                              {"Weeper(Clone)", ThreatKind::Ghost}};
constexpr float kStorey = 2.f;  // a monster more than this far above or below is on another floor
}  // namespace

bool NearestThreat(engine::World& world, engine::Vector3 from, float range, Threat& out) {
  bool found = false;
  auto consider = [&](engine::GameObject* go, ThreatKind kind) {
    engine::Vector3 p = go->transform()->position();
    if (std::abs(p.y - from.y) > kStorey) return;
    float d = std::hypot(p.x - from.x, p.z - from.z);
    if (d > range || (found && d >= out.distance)) return;
    out = {go, kind, go->name(), p, d};
    found = true;
  };
  for (auto* agent : world.FindObjectsOfType<npc::MonsterAgent>()) {
    if (agent->dead()) continue;
    const std::string& name = agent->gameObject()->name();
    for (const Kind& k : kMonsters)
      if (name == k.name) consider(agent->gameObject(), k.kind);
  }
  for (auto* stalker : world.FindObjectsOfType<game::monster>())
    if (stalker->alive) consider(stalker->gameObject(), ThreatKind::Stalker);
  return found;
}

engine::Vector3 AwayFrom(engine::Vector3 from, engine::Vector3 danger, float distance) {
  float dx = from.x - danger.x, dz = from.z - danger.z;
  float len = std::hypot(dx, dz);
  if (len < 1e-3f) dx = 1, dz = 0, len = 1;
  return {from.x + dx / len * distance, from.y, from.z + dz / len * distance};
}

}  // namespace lanterns::bots
