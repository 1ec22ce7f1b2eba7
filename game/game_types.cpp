#include "game/game_types.h"

#include <mutex>

#include "engine/core/reflection.h"
#include "engine/engine_types.h"
#include "game/frontend/delete_splash_screen1.h"
#include "game/frontend/disable_on_play.h"
#include "game/frontend/first_open.h"
#include "game/frontend/menu.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/music.h"
#include "game/rooms/spawn_game_manager.h"
#include "game/rooms/spawn_game_manager1.h"
#include "game/rooms/spawn_game_manager2.h"
#include "game/rooms/spawn_game_manager3.h"
#include "game/rooms/spawn_manager.h"
#include "net/net_types.h"

namespace game {

namespace {

void RegisterFrontendTypes(engine::TypeRegistry& r) {
  r.Add<Menu>("Menu");
  r.Add<MenuManager>("MenuManager");
  r.Add<FirstOpen>("FirstOpen");
  r.Add<DisableOnPlay>("DisableOnPlay");
  r.Add<DeleteSplashScreen1>("DeleteSplashScreen1");
  r.Add<Music>("Music");
}

void RegisterRoomTypes(engine::TypeRegistry& r) {
  r.Add<SpawnManager>("SpawnManager");
  r.Add<SpawnGameManager>("SpawnGameManager");
  r.Add<SpawnGameManager1>("SpawnGameManager1");
  r.Add<SpawnGameManager2>("SpawnGameManager2");
  r.Add<SpawnGameManager3>("SpawnGameManager3");
}

}  // namespace

void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  net::RegisterNetTypes();
  static std::once_flag once;
  std::call_once(once, [] {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    RegisterFrontendTypes(r);
    RegisterRoomTypes(r);
  });
}

}  // namespace game
