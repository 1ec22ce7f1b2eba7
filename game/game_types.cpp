#include "game/game_types.h"

#include <mutex>

#include "engine/core/reflection.h"
#include "engine/engine_types.h"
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
#include "game/player/camera_controller_panel.h"
#include "game/player/camera_controller_panel_plugin.h"
#include "game/player/character_root_sync.h"
#include "game/player/crawling.h"
#include "game/player/custom_character_controller.h"
#include "game/player/find_target_camera.h"
#include "game/player/findcvc.h"
#include "game/player/fps_controller_custom.h"
#include "game/player/jump_button.h"
#include "game/player/look_target_parser.h"
#include "game/player/running.h"
#include "game/player/touchpadss228.h"
#include "game/player/turn_controller.h"
#include "game/rooms/player_manager.h"
#include "game/rooms/room_manager.h"
#include "game/rooms/spawn_g.h"
#include "game/rooms/spawn_g2.h"
#include "game/rooms/spawn_g3.h"
#include "game/rooms/spawn_g4.h"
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
  r.Add<MenuLoader>("MenuLoader");
  r.Add<FirstOpen>("FirstOpen");
  r.Add<LoadScene>("LoadScene");
  r.Add<LoadMenuScene>("LoadMenuScene");
  r.Add<loadme>("loadme");
  r.Add<DisableOnPlay>("DisableOnPlay");
  r.Add<DeleteSplashScreen1>("DeleteSplashScreen1");
  r.Add<Music>("Music");
}

void RegisterPlayerTypes(engine::TypeRegistry& r) {
  r.Add<CustomCharacterController>("CustomCharacterController");
  r.Add<Running>("Running");
  r.Add<Crawling>("Crawling");
  r.Add<JumpButton>("JumpButton");
  r.Add<FPSControllerCustom>("FPSControllerCustom");
  r.Add<CharacterRootSync>("CharacterRootSync");
  r.Add<CameraControllerPanel>("CameraControllerPanel");
  r.Add<CameraControllerPanelPlugin>("CameraControllerPanelPlugin");
  r.Add<touchpadss228>("touchpadss228");
  r.Add<TurnController>("TurnController");
  r.Add<findcvc>("findcvc");
  r.Add<FindTargetCamera>("FindTargetCamera");
  r.Add<LookTargetParser>("LookTargetParser");
}

void RegisterRoomTypes(engine::TypeRegistry& r) {
  r.Add<RoomManager>("RoomManager");
  r.Add<PlayerManager>("PlayerManager");
  r.Add<SpawnManager>("SpawnManager");
  r.Add<SpawnGameManager>("SpawnGameManager");
  r.Add<SpawnGameManager1>("SpawnGameManager1");
  r.Add<SpawnGameManager2>("SpawnGameManager2");
  r.Add<SpawnGameManager3>("SpawnGameManager3");
  r.Add<SpawnG>("SpawnG");
  r.Add<SpawnG2>("SpawnG2");
  r.Add<SpawnG3>("SpawnG3");
  r.Add<SpawnG4>("SpawnG4");
}

}  // namespace

void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  net::RegisterNetTypes();
  static std::once_flag once;
  std::call_once(once, [] {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    RegisterPlayerTypes(r);
    RegisterFrontendTypes(r);
    RegisterRoomTypes(r);
  });
}

}  // namespace game
