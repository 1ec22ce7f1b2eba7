#include "game/game_types.h"

#include <mutex>

#include "engine/engine_types.h"
#include "net/net_types.h"

namespace game {

void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  net::RegisterNetTypes();
  static std::once_flag once;
  std::call_once(once, [] {
    // Game component types are added here as they are written.
  });
}

}  // namespace game
