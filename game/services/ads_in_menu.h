#pragma once
// A menu scene's ads: the banner at start, and buttons for an interstitial and a rewarded video.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class AdsInMenu : public engine::Component {
 public:
  /// Loads the banner.
  void Start() override;
  /// Shows an interstitial when one is ready.
  void Interstitial();
  /// Shows a rewarded video without reason.
  void Rewarded();

  static void Register(engine::TypeBuilder<AdsInMenu>& t);
};

/// The level's ads: the banner goes; every level entry but an install's first shows an interstitial.
class AdsInGame : public engine::Component {
 public:
  void Start() override;
  void Interstitial();
  void Rewarded();

  static void Register(engine::TypeBuilder<AdsInGame>& t);
};

}  // namespace game
