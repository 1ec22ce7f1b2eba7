/*
 * Finds living monsters near a point and measures how fast they close in. Around gathers and sorts
 * them for both NearestThreat, which keeps no memory, and ThreatWatch::Look, which compares each
 * monster with its place at the previous look. Approach speeds therefore need the same ThreatWatch
 * to be asked repeatedly, with a time that moves forward.
 */
#include "bots/bot_threats.h"

#include <algorithm>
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
// Compared with the whole object name, so the suffix is part of the match.
constexpr Kind kMonsters[] = {{"Rat(Clone)", ThreatKind::Beast},
                              {"Slime(Clone)", ThreatKind::Beast},
                              {"Crawler(Clone)", ThreatKind::Beast},
                              {"Weeper(Clone)", ThreatKind::Ghost}};
constexpr float kStorey = 2.f;  // a monster more than this far above or below is on another floor
}  // namespace

namespace {
std::vector<Threat> Around(engine::World& world, engine::Vector3 from, float range) {
  std::vector<Threat> found;
  auto consider = [&](engine::GameObject* go, ThreatKind kind) {
    engine::Vector3 p = go->transform()->position();
    if (std::abs(p.y - from.y) > kStorey) return;
    float d = std::hypot(p.x - from.x, p.z - from.z);
    if (d <= range) found.push_back({go, kind, go->name(), p, d});
  };
  for (auto* agent : world.FindObjectsOfType<npc::MonsterAgent>()) {
    if (agent->dead()) continue;
    const std::string& name = agent->gameObject()->name();
    for (const Kind& k : kMonsters)
      if (name == k.name) consider(agent->gameObject(), k.kind);
  }
  for (auto* stalker : world.FindObjectsOfType<game::monster>())
    if (stalker->alive) consider(stalker->gameObject(), ThreatKind::Stalker);
  // NearestThreat takes the front element and relies on this order.
  std::sort(found.begin(), found.end(), [](const Threat& a, const Threat& b) { return a.distance < b.distance; });
  return found;
}
}  // namespace

bool NearestThreat(engine::World& world, engine::Vector3 from, float range, Threat& out) {
  std::vector<Threat> all = Around(world, from, range);
  if (all.empty()) return false;
  out = all.front();
  return true;
}

std::vector<Threat> ThreatWatch::Look(engine::World& world, engine::Vector3 from, float range, float now) {
  std::vector<Threat> all = Around(world, from, range);
  std::vector<Seen> next;
  for (Threat& t : all) {
    Seen s{engine::Handle<engine::GameObject>(t.monster), t.position, now, 0};
    for (const Seen& before : seen_) {
      // Two looks at almost the same time would make the division by elapsed time blow up.
      if (before.monster.get() != t.monster || now - before.at <= 1e-3f) continue;
      // Its own step toward the bot, over the time since the last look, smoothed a little.
      float dx = from.x - before.position.x, dz = from.z - before.position.z;
      float len = std::max(std::hypot(dx, dz), 1e-3f);
      // Projects the monster's step onto the line from its old place to the bot, so the bot's own
      // walking adds no speed. A step of 0.5 straight at the bot in 0.25 s is 2 m/s; after a
      // previous 0 it is smoothed to 1.2, enough for chasing().
      float step = ((t.position.x - before.position.x) * dx + (t.position.z - before.position.z) * dz) / len;
      s.approach = before.approach * 0.4f + step / (now - before.at) * 0.6f;
    }
    t.approach = s.approach;
    next.push_back(s);
  }
  // Monsters absent from this look are forgotten and start again at approach 0.
  seen_ = std::move(next);
  return all;
}

engine::Vector3 AwayFrom(engine::Vector3 from, engine::Vector3 danger, float distance) {
  float dx = from.x - danger.x, dz = from.z - danger.z;
  float len = std::hypot(dx, dz);
  // With both points in one place there is no direction, so +x is picked.
  if (len < 1e-3f) dx = 1, dz = 0, len = 1;
  return {from.x + dx / len * distance, from.y, from.z + dz / len * distance};
}

}  // namespace lanterns::bots
