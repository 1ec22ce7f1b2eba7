// Every component type of the NPC package but the monster agent, which the game registers as
// its own subclass (it adds the weapons' damage calls); a new one is added here only.
#include "platform/npc/register_npc.h"

#include "engine/core/reflection.h"
#include "platform/npc/monster_brain.h"
#include "platform/npc/monster_pose_sync.h"
#include "platform/npc/player_health.h"

namespace npc {

void RegisterNpcTypes(engine::TypeRegistry& r) {
  r.Add<MonsterBrain>("MonsterBrain");
  r.Add<MonsterPoseSync>("MonsterPoseSync");
  r.Add<PlayerHealth>("PlayerHealth");
  r.Add<PlayerDamage>("PlayerDamage");
}

}  // namespace npc
