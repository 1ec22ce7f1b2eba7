#pragma once
#include "engine/core/reflection.h"
#include "game/frontend/room_loading_screen.h"

namespace game {

/// The loading screen on the way back: loads the start scene (scene 0) for the whole room.
class LoadMenuScene : public RoomLoadingScreen {
 public:
  static void Register(engine::TypeBuilder<LoadMenuScene>& t) { RegisterBar(t); }

 protected:
  int level() const override { return 0; }
};

}  // namespace game
