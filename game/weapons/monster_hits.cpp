#include "game/weapons/monster_hits.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/monsters/damage_table.h"
#include "game/monsters/hittable_monster.h"
#include "game/monsters/weeper_death.h"

namespace game {

HittableMonster* MonsterOf(engine::GameObject& obj) {
  HittableMonster* agent = obj.GetComponentInParent<HittableMonster>();
  return agent && !agent->dead() ? agent : nullptr;
}

void HitMonster(engine::GameObject& obj, const std::string& word) {
  HittableMonster* agent = MonsterOf(obj);
  if (!agent) return;
  agent->DamageRPC(word);
  // A dead rat sinks (its death lays it down on every client already; this adds nothing then).
  if (const WeaponKill* kill = WeaponKillOf(obj.tag()); kill && agent->CurrentHealth <= 0) agent->LayDown(kill->sinks);
}

void KillSlime(engine::GameObject& obj) {
  // Does not ask for a living agent, so it still works when the preceding hit killed the slime.
  if (auto* death = obj.GetComponentInParent<SlimeDeath>()) death->Die();
}

}  // namespace game
