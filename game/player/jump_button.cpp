/*
 * Looks up the local controller afresh on every click; without one the click does nothing.
 */
#include "game/player/jump_button.h"

#include "game/player/custom_character_controller.h"
#include "game/player/local_controller.h"

namespace game {

void JumpButton::Jump() {
  if (CustomCharacterController* p = FindLocalController(world())) p->Jump();
}

void JumpButton::Register(engine::TypeBuilder<JumpButton>& t) { t.method<&JumpButton::Jump>("Jump"); }

}  // namespace game
