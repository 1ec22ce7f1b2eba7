#include "game/monsters/damage_monster_sync.h"

#include <algorithm>

#include "net/stream.h"
#include "platform/npc/monster_agent.h"

namespace game {

void DamageMonsterSync::OnSerializeView(net::StreamWriter& stream) {
  auto* agent = GetComponent<npc::MonsterAgent>();
  stream.Send(agent ? agent->CurrentHealth : 0);
}

void DamageMonsterSync::OnSerializeView(net::StreamReader& stream) {
  int h = 0;
  if (!stream.Read(h)) return;
  auto* agent = GetComponent<npc::MonsterAgent>();
  if (!agent || agent->dead()) return;
  // An owner never streams health outside 0..100; a hostile value is held to it.
  h = std::clamp(h, 0, npc::MonsterAgent::kFullHealth);
  if (h < agent->CurrentHealth)
    agent->Damage(agent->CurrentHealth - h, npc::AttackerKind::Player, nullptr, 100, false);
  else
    agent->CurrentHealth = h;
}

}  // namespace game
