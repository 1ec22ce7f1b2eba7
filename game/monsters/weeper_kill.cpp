/*
 * Kills a ghost through its WeeperDeath when it enters this trigger while the FiringLight on the
 * parent object is firing.
 */
#include "game/monsters/weeper_kill.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/common/light_access.h"
#include "game/monsters/weeper_death.h"

namespace game {

namespace {
const FiringLight* ParentLight(const engine::Transform* self) {
  const engine::Transform* parent = self ? self->parent() : nullptr;
  if (!parent) return nullptr;
  // The light is found by its interface, so whichever component on the parent implements
  // FiringLight first in the list decides.
  for (auto& c : parent->gameObject()->components())
    if (auto* light = dynamic_cast<const FiringLight*>(c.get())) return light;
  return nullptr;
}
}  // namespace

void WeeperKill::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Ghost")) return;
  const FiringLight* light = ParentLight(transform());
  // The light's state is read at the moment of entry, and no parent or no light counts as not
  // firing.
  if (!light || !light->IsFiring()) return;
  if (auto* death = other.GetComponent<WeeperDeath>()) death->Die();
}

}  // namespace game
