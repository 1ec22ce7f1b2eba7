#pragma once
// The death screen's buttons: revive (at most twice a level visit; plays a rewarded video,
// sets the revive flag at once and lets a crawler loose) and close.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Canvas;
}

namespace game {

class SpawnCrawler;

class canvasdie : public engine::Component {
 public:
  /// Revive presses allowed in one level visit.
  static constexpr int kMaxRevivals = 2;

  struct Statics {
    engine::Handle<canvasdie> RewardS;
  };
  /// The crawler spawner that gets one crawler per revival.
  engine::Handle<SpawnCrawler> _crawler;
  bool ad = true;
  /// The death screen's canvas.
  engine::Handle<engine::Canvas> canvas;
  /// `buttonReward2` is the second revive button; `buttonReward` is only laid out.
  engine::Handle<engine::GameObject> buttonReward, buttonReward2;
  /// Revive presses so far.
  int counts = 0;
  std::string _adUnitId;

  void Awake() override;

  /// The revive button.
  void vozrojdenie();
  /// Shows the second revive button.
  void tishkaAd();
  /// The close button.
  void ClosePanel();

  static void Register(engine::TypeBuilder<canvasdie>& t);
};

}  // namespace game
