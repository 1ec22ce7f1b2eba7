// Every component type of game/frontend/; a new component of this folder is added here only.
#include "game/frontend/register_frontend.h"

#include "engine/core/reflection.h"
#include "game/frontend/delete_splash_screen1.h"
#include "game/frontend/disable_on_play.h"
#include "game/frontend/first_open.h"
#include "game/frontend/load_menu_scene.h"
#include "game/frontend/load_scene.h"
#include "game/frontend/loadme.h"
#include "game/frontend/menu.h"
#include "game/frontend/menu_loader.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/music.h"

namespace game {

void RegisterFrontendTypes(engine::TypeRegistry& r) {
  r.Add<Menu>("Menu");
  r.Add<MenuManager>("MenuManager");
  r.Add<MenuLoader>("MenuLoader");
  r.Add<FirstOpen>("FirstOpen");
  r.Add<LoadScene>("LoadScene");
  r.Add<LoadMenuScene>("LoadMenuScene");
  r.Add<loadme>("loadme");
  r.Add<DisableOnPlay>("DisableOnPlay");
  r.Add<DeleteSplashScreen1>("DeleteSplashScreen1");
  r.Add<Music>("Music");
}

}  // namespace game
