/*
 * Takes two steps, the local player object and then its component; either may be missing, so
 * callers must test for null.
 */
#include "game/player/local_controller.h"

#include "engine/core/world.h"
#include "game/common/local_player.h"
#include "game/player/custom_character_controller.h"

namespace game {

CustomCharacterController* FindLocalController(engine::World& world) {
  engine::GameObject* go = FindLocalPlayer(world);
  return go ? go->GetComponent<CustomCharacterController>() : nullptr;
}

}  // namespace game
