/*
 * Holds the crawl state and direction set by the UI and hands them to the local player's
 * controller. SetCrawling applies a change at once, and FixedUpdate repeats it with the current
 * direction.
 */
#include "game/player/crawling.h"

#include "engine/core/world.h"
#include "game/common/equipment_access.h"
#include "game/player/local_controller.h"

namespace game {

void Crawling::SetCrawling(bool state) {
  // The search happens only here: if it finds no controller, FixedUpdate has nothing to drive
  // until a later call succeeds.
  if (!_player) _player = FindLocalController(world());
  if (state)
    if (auto* inventory = dynamic_cast<InventoryAccess*>(_inventory.get())) inventory->UnequipSlot();
  _isCrawling = state;
  if (CustomCharacterController* p = _player.get()) p->SetCrawling(state, 0.f);
}

void Crawling::FixedUpdate() {
  // This overrides a crawl state set on the controller from elsewhere.
  if (CustomCharacterController* p = _player.get()) p->SetCrawling(_isCrawling, _crawlingVertical);
}

void Crawling::Register(engine::TypeBuilder<Crawling>& t) {
  t.field<&Crawling::_player>("_player", engine::kDump)
      .field<&Crawling::_isCrawling>("_isCrawling", engine::kDump)
      .field<&Crawling::_crawlingVertical>("_crawlingVertical", engine::kDump)
      .field<&Crawling::_inventory>("_inventory")
      .method<&Crawling::SetCrawling>("SetCrawling")
      .method<&Crawling::CrawlForward>("CrawlForward")
      .method<&Crawling::StayInCrawl>("StayInCrawl")
      .method<&Crawling::CrawlBackward>("CrawlBackward");
}

}  // namespace game
