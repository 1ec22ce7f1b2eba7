#pragma once
#include "engine/core/reflection.h"
#include "game/frontend/room_loading_screen.h"

namespace game {

/// The loading screen in front of the school level: loads scene 2 for the whole room.
class LoadScene : public RoomLoadingScreen {
 public:
  static void Register(engine::TypeBuilder<LoadScene>& t) { RegisterBar(t); }

 protected:
  int level() const override { return 2; }
};

}  // namespace game
