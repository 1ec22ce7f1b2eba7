#include "game/death/canvasdie.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/common/preference_keys.h"
#include "game/death/death_parts.h"
#include "game/death/diepanel.h"
#include "game/monsters/spawn_monsters.h"

namespace game {

void canvasdie::Awake() {
  counts = 0;
  world().Shared<Statics>().RewardS = this;
}

void canvasdie::vozrojdenie() {
  if (counts >= kMaxRevivals) return;
  engine::World& w = world();
  // A revival already on its way (a second tap before the next physics step, or a chance
  // trigger's): another press would spend a revival, a video and a crawler on nothing.
  if (prefs::Vozrd.Get(w.prefs()) == 1) return;
  // The revival does not wait for the video: the flag is set at once.
  ShowRewardVideo(w);
  prefs::Vozrd.Set(w.prefs(), 1);
  if (buttonReward2) buttonReward2->SetActive(false);
  ++counts;
  if (engine::GameObject* own = FindOwnCharacter(w))
    if (auto* d = own->GetComponent<diepanel>(); d && d->missionComplite) d->missionComplite->set_enabled(true);
  if (_crawler) _crawler->Spawn();
}

void canvasdie::tishkaAd() {
  if (buttonReward2) buttonReward2->SetActive(true);
}

void canvasdie::ClosePanel() {
  tishkaAd();
  if (canvas) canvas->set_enabled(false);
}

void canvasdie::Register(engine::TypeBuilder<canvasdie>& t) {
  using engine::kDump;
  t.field<&canvasdie::_crawler>("_crawler")
      .field<&canvasdie::ad>("ad")
      .field<&canvasdie::canvas>("canvas")
      .field<&canvasdie::buttonReward>("buttonReward")
      .field<&canvasdie::buttonReward2>("buttonReward2")
      .field<&canvasdie::counts>("counts", kDump)
      .field<&canvasdie::_adUnitId>("_adUnitId")
      .method<&canvasdie::vozrojdenie>("vozrojdenie")
      .method<&canvasdie::tishkaAd>("tishkaAd")
      .method<&canvasdie::ClosePanel>("ClosePanel");
}

}  // namespace game
