// Every component type of game/death/; a new component of this folder is added here only.
#include "game/death/register_death.h"

#include "engine/core/reflection.h"
#include "game/death/canvasdie.h"
#include "game/death/diepanel.h"
#include "game/death/disable_die_scripts.h"
#include "game/death/leaving.h"
#include "game/death/pause_menu.h"

namespace game {

void RegisterDeathTypes(engine::TypeRegistry& r) {
  r.Add<diepanel>("diepanel");
  r.Add<canvasdie>("canvasdie");
  r.Add<disableDieScripts>("disableDieScripts");
  r.Add<DisableDieScripts22>("DisableDieScripts22");
  r.Add<DisableDieScripts3>("DisableDieScripts3");
  r.Add<paauseMenu>("paauseMenu");
  r.Add<HelpOverlay>("questionon");
  r.Add<MasterLeaves>("MasterLeaves");
  r.Add<CheckConnection>("CheckConnection");
  r.Add<RestartGame>("RestartGame");
  r.Add<ExitGame>("ExitGame");
  r.Add<SceneExit>("SceneExit");
}

}  // namespace game
