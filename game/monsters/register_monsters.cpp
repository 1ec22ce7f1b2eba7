// Every component type of game/monsters/ and of the NPC package they stand on; a new
// component of this folder is added here only.
#include "game/monsters/register_monsters.h"

#include "engine/core/reflection.h"
#include "game/monsters/ai_trigger.h"
#include "game/monsters/bite_feedback.h"
#include "game/monsters/chance_triggers.h"
#include "game/monsters/damage_monster_sync.h"
#include "game/monsters/enemy_tips.h"
#include "game/monsters/gameplay_canvas.h"
#include "game/monsters/hittable_monster.h"
#include "game/monsters/monster.h"
#include "game/monsters/monster_sounds.h"
#include "game/monsters/spawn_monsters.h"
#include "game/monsters/weeper_death.h"
#include "game/monsters/weeper_kill.h"
#include "game/monsters/weepersyncanimation.h"
#include "platform/npc/register_npc.h"

namespace game {

// The string given to Add is the registered name and is independent of the class name, so renaming
// a class here leaves its registered name as it was, while editing the string changes it.
void RegisterMonsterTypes(engine::TypeRegistry& r) {
  npc::RegisterNpcTypes(r);
  // Takes the name of the package's agent, from which HittableMonster derives and whose fields it
  // registers along with its own damage calls.
  r.Add<HittableMonster>("MonsterAgent");
  r.Add<DamageMonsterSync>("DamageMonsterSync");
  r.Add<MonsterSounds>("MonsterSounds");
  r.Add<BiteFeedback>("BiteFeedback");
  r.Add<WeeperKill>("WeeperKill");
  r.Add<WeeperDeath>("WeeperDeath");
  r.Add<SlimeDeath>("SlimeDeath");
  r.Add<weepersyncanimation>("weepersyncanimation");
  // This row and the next have registered names that share nothing with their class names, so a
  // search for one will not turn up the other except here.
  r.Add<RevivalLeaningTrigger>("TRIGGERDIE1");
  r.Add<DeathLeaningTrigger>("triggerr1");
  r.Add<SpawnMonsters>("SpawnMonsters");
  r.Add<SpawnCrawler>("SpawnCrawler");
  r.Add<SpawnGameManagerMonster>("SpawnGameManagerMonster");
  r.Add<SpawnAI>("SpawnAI");
  r.Add<aitrigger1>("aitrigger1");
  r.Add<aitrigger2>("aitrigger2");
  r.Add<spawnWeeper>("spawnWeeper");
  r.Add<spawnMonsterM>("spawnMonsterM");
  r.Add<MonsterManager>("MonsterManager");
  r.Add<monster>("monster");
  r.Add<gameplayCanvas>("gameplayCanvas");
  r.Add<EnemyTips>("EnemyTips");
  // Declared in enemy_tips.h beside EnemyTips, which is why it has no include of its own.
  r.Add<SoundMaker>("SoundMaker");
}

}  // namespace game
