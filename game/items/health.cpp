#include "game/items/health.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/common/local_player.h"
#include "game/items/health_access.h"
#include "platform/npc/player_health.h"

namespace game {

void Health::UseItem(engine::Transform*) {
  engine::GameObject* me = FindLocalPlayer(world());
  if (!me) return;
  // The character's own player health: the heal goes to every copy of the character, so the
  // others see the same health.
  if (auto* player = me->GetComponent<npc::PlayerHealth>()) {
    player->Heal(_health);
    return;
  }
  for (engine::Component* c : me->GetComponentsInChildren<engine::Component>())
    if (auto* health = dynamic_cast<HealthAccess*>(c)) {
      float now = health->GetCurrentHealth();
      float healed = std::min(now + static_cast<float>(_health), health->GetStartingHealth());
      health->SetCurrentHealth(std::max(now, healed));  // a kit never lowers health
      return;
    }
}

void Health::Register(engine::TypeBuilder<Health>& t) { t.base<Item>().field<&Health::_health>("_health"); }

}  // namespace game
