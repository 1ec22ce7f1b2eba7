#include "game/frontend/room_loading_screen.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "net/room_client.h"

namespace game {

std::string RoomLoadCaption(float progress) { return std::to_string(static_cast<int>(progress * 112.f)) + " %"; }

void RoomLoadingScreen::Start() { StartCoroutine(Load()); }

engine::Coroutine RoomLoadingScreen::Load() {
  auto& room = net::RoomClient::Of(world());
  // A guest of a shared room follows the host's load instead of starting its own: the host's
  // load of the same level would otherwise arrive after ours and load the level a second time.
  const bool follow = room.InRoom() && !room.offlineMode() && !room.IsHost() && room.automaticallySyncScene;
  if (!follow) room.LoadLevel(level());
  bool started = !follow;
  for (;;) {
    const float p = room.levelLoadingProgress();
    if (p >= 1.f) {
      if (started) break;
    } else {
      started = true;
      if (BarTxt) BarTxt->text = RoomLoadCaption(p);
      if (LoadBar) LoadBar->set_fillAmount(p);
    }
    co_await engine::WaitForEndOfFrame();
  }
}

}  // namespace game
