/*
 * Decides whether the player leaves the current scene for scene 1.
 */
#include "game/frontend/first_open.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

void FirstOpen::Check() {
  // Only the key's presence counts, so a stored 0 also keeps the player here.
  if (!prefs::IsNewPlayer.Has(world().prefs())) world().LoadScene(1);
}

void FirstOpen::Register(engine::TypeBuilder<FirstOpen>& t) {
  t.field<&FirstOpen::Launcher>("Launcher").field<&FirstOpen::launchMP>("launchMP").method<&FirstOpen::Check>("Check");
}

}  // namespace game
