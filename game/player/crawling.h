#pragma once
// The crawl button: switches the local player's crawl mode and re-applies it every physics step.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/player/custom_character_controller.h"

namespace game {

class Crawling : public engine::Component {
 public:
  /// The local player's controller, found when first needed.
  engine::Handle<CustomCharacterController> _player;
  bool _isCrawling = false;
  float _crawlingVertical = 0.f;
  /// The level's inventory panel (an InventoryAccess); the held item is put away to crawl.
  engine::Handle<engine::Component> _inventory;

  /// Bound to the crawl button (a toggle hands its new value).
  void SetCrawling(bool state);
  void CrawlForward() { _crawlingVertical = 1.f; }
  void StayInCrawl() { _crawlingVertical = 0.f; }
  void CrawlBackward() { _crawlingVertical = -1.f; }
  void FixedUpdate() override;

  static void Register(engine::TypeBuilder<Crawling>& t);
};

}  // namespace game
