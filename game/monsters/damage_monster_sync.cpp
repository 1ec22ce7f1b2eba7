#include "game/monsters/damage_monster_sync.h"

#include <algorithm>

#include "engine/core/world.h"
#include "net/stream.h"
#include "game/monsters/hittable_monster.h"

namespace game {

void DamageMonsterSync::OnSerializeView(net::StreamWriter& stream) {
  auto* agent = GetComponent<HittableMonster>();
  stream.Send(agent && !agent->dead() ? std::max(agent->CurrentHealth, 0) : 0);
}

void DamageMonsterSync::OnSerializeView(net::StreamReader& stream) {
  int h = 0;
  if (!stream.Read(h)) return;
  auto* agent = GetComponent<HittableMonster>();
  if (!agent) return;
  if (agent->dead()) {
    agent->CurrentHealth = 0;  // a dead monster has no health left, whatever was written to it
    return;
  }
  // An owner never streams health outside 0..100; a hostile value is held to it.
  h = std::clamp(h, 0, npc::MonsterAgent::kFullHealth);
  // Every client applies a damage call to its own copy, the sender at once; the owner's values
  // sent before the call reached it would undo it here for a moment (a pistol hit shown as 60
  // bouncing back to 80). Until the owner agrees, or a round trip has surely passed, hold.
  const double now = world().time().time;
  if (agent->callsReceived() != callsSeen_) {
    callsSeen_ = agent->callsReceived();
    catchUpUntil_ = now + kCatchUpSeconds;
  }
  if (h == agent->CurrentHealth) {
    catchUpUntil_ = -1.0;
    return;
  }
  if (now < catchUpUntil_) return;
  if (h < agent->CurrentHealth)
    agent->Damage(agent->CurrentHealth - h, npc::AttackerKind::Player, nullptr, 100, false);
  else
    agent->CurrentHealth = h;
}

}  // namespace game
