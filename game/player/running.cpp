/*
 * Stores the button's state as a flag and hands it over in FixedUpdate, so a press made before the
 * character exists still takes effect once it is found.
 */
#include "game/player/running.h"

#include "engine/core/world.h"
#include "game/player/local_controller.h"

namespace game {

void Running::FindPlayer() {
  if (!_player) _player = FindLocalController(world());
}

void Running::Run() {
  FindPlayer();
  _isRunning = true;
}

void Running::StopRun() {
  FindPlayer();
  _isRunning = false;
}

void Running::FixedUpdate() {
  // False is sent as well as true, so releasing the button ends the run at the next step.
  if (CustomCharacterController* p = _player.get()) p->SetRunning(_isRunning);
  else _player = FindLocalController(world());
}

void Running::Register(engine::TypeBuilder<Running>& t) {
  t.field<&Running::_player>("_player", engine::kDump)
      .field<&Running::_isRunning>("_isRunning", engine::kDump)
      .method<&Running::Run>("Run")
      .method<&Running::StopRun>("StopRun");
}

}  // namespace game
