#pragma once
// The monster agent's registration, for the subclass the game registers under "MonsterAgent".
#include "engine/media/animator.h"
#include "platform/npc/monster_agent.h"

namespace npc {

template <class T> void MonsterAgent::RegisterFields(engine::TypeBuilder<T>& t) {
  t.template field<&MonsterAgent::CurrentHealth>("CurrentHealth")
      .template field<&MonsterAgent::removeBodyAfter>("removeBodyAfter")
      .template field<&MonsterAgent::deathSink>("deathSink")
      .template field<&MonsterAgent::anim>("anim")
      .template method<&MonsterAgent::RemoveBody>("RemoveBody");
}

}  // namespace npc
