/*
 * Finds the living agent behind a hit object and passes damage or death on to it, doing nothing
 * when there is none.
 */
#include "game/weapons/monster_hits.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/monsters/weeper_death.h"
#include "platform/npc/monster_agent.h"

namespace game {

namespace {
constexpr float kDeadRatSinks = 0.3f;
}

npc::MonsterAgent* MonsterOf(engine::GameObject& obj) {
  npc::MonsterAgent* agent = obj.GetComponentInParent<npc::MonsterAgent>();
  return agent && !agent->dead() ? agent : nullptr;
}

void HitMonster(engine::GameObject& obj, const std::string& word) {
  npc::MonsterAgent* agent = MonsterOf(obj);
  if (!agent) return;
  agent->DamageRPC(word);
  // Health is read after the damage call has applied here; the hit object itself moves, even if
  // its agent sits on a parent.
  if (obj.CompareTag("Rat") && agent->CurrentHealth <= 0) {
    engine::Transform* t = obj.transform();
    t->set_position(t->position() - engine::Vector3(0.f, kDeadRatSinks, 0.f));
  }
}

void KillSlime(engine::GameObject& obj) {
  // Does not ask for a living agent, so it still works when the preceding hit killed the slime.
  if (auto* death = obj.GetComponentInParent<SlimeDeath>()) death->Die();
}

}  // namespace game
