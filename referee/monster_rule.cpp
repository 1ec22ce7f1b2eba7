// Monsters that see a living player take it as their target.
#include <map>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "game/monsters/monster.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/monster_brain.h"
#include "referee/rules.h"

namespace lanterns::referee {

namespace {

// Where on a player a monster's eyes aim, above its feet.
constexpr float kBodyHeight = 1.f;

bool Within(const engine::GameObject* go, const engine::GameObject& root) {
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == &root) return true;
  return false;
}

/// Nothing between `from` and the player's body but the player or the monster itself. The
/// stalker looks through trigger volumes (they hide nothing); the other monsters' brains stop
/// at the first collider of any kind, and are judged by what they can see.
bool ClearSight(engine::World& w, engine::Vector3 from, engine::GameObject& player, const engine::GameObject& monster,
                bool throughTriggers) {
  const engine::Vector3 line = player.transform()->position() + engine::Vector3{0, kBodyHeight, 0} - from;
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(w, from, line, line.magnitude())) {
    if (throughTriggers && hit.collider && hit.collider->isTrigger) continue;
    return Within(hit.gameObject, player) || Within(hit.gameObject, monster);
  }
  return true;
}

/// The stalker's sight volume: the trigger on its child "eyes".
const engine::Collider* EyesVolume(const game::monster& m) {
  for (auto* c : m.gameObject()->GetComponentsInChildren<engine::Collider>())
    if (c->gameObject()->name() == "eyes") return c;
  return nullptr;
}

bool StalkerHasTarget(const game::monster& m) {
  return m.state == "chase" || m.state == "hunt" || m.state == "kill";
}

}  // namespace

void CheckMonsterTargets(const Judge& judge, WatchedClient& client) {
  engine::World& w = *client.world;
  // A sight line cast now would make the physics take in this frame's new objects early and
  // play differently from a run without a referee: judge sight after the next step instead.
  if (auto* physics = engine::PhysicsWorld::Find(w); physics && physics->queryBuildsFirst()) return;
  const double now = w.time().time;
  std::map<std::pair<const engine::GameObject*, const engine::GameObject*>, double> seen;
  auto watch = [&](const engine::GameObject& monster, engine::GameObject& player, const std::string& state) {
    auto key = std::make_pair(&monster, static_cast<const engine::GameObject*>(&player));
    auto it = client.seenSince.find(key);
    const double since = it == client.seenSince.end() ? now : it->second;
    seen[key] = since;
    // Reported once, the moment the allowed time runs out.
    const double limit = judge.options.monsterTargetSeconds;
    if (now - since > limit && (it == client.seenSince.end() || now - w.time().deltaTime - since <= limit))
      judge.report({"monster-target", judge.frame, client.id, monster.name() + " / " + player.name(),
                    "has seen the living player in line of sight for " + std::to_string(limit).substr(0, 4) +
                        " s and has no target (" + state + ")"});
  };
  const std::vector<engine::GameObject*> players = LivingCharacters(w);
  for (auto* m : w.FindObjectsOfType<game::monster>(true)) {
    if (!m->gameObject()->activeInHierarchy() || !m->alive || StalkerHasTarget(*m)) continue;
    const engine::Collider* eyes = EyesVolume(*m);
    if (!eyes) continue;
    const engine::WorldShape volume = eyes->worldShape();
    const engine::Vector3 from = m->eyes ? m->eyes->position() : m->transform()->position();
    for (engine::GameObject* p : players) {
      const engine::Vector3 body = p->transform()->position() + engine::Vector3{0, kBodyHeight, 0};
      if ((volume.Contains(body) || volume.Contains(p->transform()->position())) && ClearSight(w, from, *p, *m->gameObject(), true))
        watch(*m->gameObject(), *p, "state \"" + m->state + "\"");
    }
  }
  for (auto* brain : w.FindObjectsOfType<npc::MonsterBrain>(true)) {
    engine::GameObject& go = *brain->gameObject();
    // A brain thinks on its owner's client only; elsewhere the monster follows a stream.
    auto* view = go.GetComponent<net::NetworkView>();
    auto* agent = go.GetComponent<npc::MonsterAgent>();
    if (!go.activeInHierarchy() || (view && !view->IsMine()) || (agent && agent->dead()) ||
        brain->state() == npc::BrainState::Dead || brain->target())
      continue;
    const engine::Vector3 eye = go.transform()->position() + engine::Vector3{0, brain->eyeHeight, 0};
    for (engine::GameObject* p : players) {
      if (brain->ignoring(p)) continue;
      const engine::Vector3 body = p->transform()->position() + engine::Vector3{0, kBodyHeight, 0};
      if (engine::Vector3::Distance(eye, body) <= brain->sightRange && ClearSight(w, eye, *p, go, false))
        watch(go, *p, "no one chased");
    }
  }
  client.seenSince = std::move(seen);
}

}  // namespace lanterns::referee
