/*
 * Asks for a room-wide level load when the screen starts, then copies its progress into the
 * caption and the bar once per frame until it reaches 1.
 */
#include "game/frontend/room_loading_screen.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "net/room_client.h"

namespace game {

// Half progress gives 0.5 * 112 = 56, shown as "56 %".
std::string RoomLoadCaption(float progress) { return std::to_string(static_cast<int>(progress * 112.f)) + " %"; }

void RoomLoadingScreen::Start() { StartCoroutine(Load()); }

engine::Coroutine RoomLoadingScreen::Load() {
  auto& room = net::LevelSync::Of(world());
  room.LoadLevel(level());
  while (room.levelLoadingProgress() < 1.f) {
    const float p = room.levelLoadingProgress();
    if (BarTxt) BarTxt->text = RoomLoadCaption(p);
    if (LoadBar) LoadBar->set_fillAmount(p);
    co_await engine::WaitForEndOfFrame();
  }
}

}  // namespace game
