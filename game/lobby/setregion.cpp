/*
 * Each button overwrites the same Region preference with a fixed code, so the last press wins.
 * Nothing here connects or reconnects; the choice is only stored for whoever reads the preference
 * later.
 */
#include "game/lobby/setregion.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

void setregion::Europe() { prefs::Region.Set(world().prefs(), "eu"); }
void setregion::Russia() { prefs::Region.Set(world().prefs(), "ru"); }
void setregion::USA() { prefs::Region.Set(world().prefs(), "us"); }
void setregion::ASIA() { prefs::Region.Set(world().prefs(), "asia"); }

void setregion::Register(engine::TypeBuilder<setregion>& t) {
  t.method<&setregion::Europe>("Europe")
      .method<&setregion::Russia>("Russia")
      .method<&setregion::USA>("USA")
      .method<&setregion::ASIA>("ASIA");
}

}  // namespace game
