/*
 * Reacts to what stays in the character's trigger: "eyes" pass its root object to the parent's
 * SightWatcher, while a page is destroyed and reported to PagesGoal.
 */
#include "game/player/player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/player/presence_reactions.h"

namespace game {

void player::OnTriggerStay(engine::Collider& other) {
  engine::GameObject* o = other.gameObject();
  if (o->name() == "eyes") {
    engine::Transform* parent = o->transform()->parent();
    if (auto* stalker = parent ? parent->gameObject()->GetComponent<SightWatcher>() : nullptr)
      stalker->checkSightOf(*transform()->root()->gameObject());
    return;
  }
  // This callback repeats during contact; skipping a page already due for destruction keeps it
  // from being reported twice.
  if (!other.CompareTag("lostPage") || o->destroyPending()) return;
  world().Destroy(o);
  if (auto* pages = PagesGoal::instance(world())) pages->findPage();
}

void player::Register(engine::TypeBuilder<player>& t) { t.field<&player::alive>("alive"); }

}  // namespace game
