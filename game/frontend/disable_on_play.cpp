/*
 * Deactivates the component's own object as soon as it starts.
 */
#include "game/frontend/disable_on_play.h"

#include "engine/core/game_object.h"

namespace game {

void DisableOnPlay::Start() { gameObject()->SetActive(false); }

}  // namespace game
