/*
 * Offers stateless lookups and ad requests to the death and pause components. A lookup walks the
 * world or a character's components and returns the first match or null, so callers must test the
 * result. Where ownership matters it is read from the network view, because another player's copy
 * can carry the same name and components.
 */
#include "game/death/death_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/death/diepanel.h"
#include "game/services/mobile_ads.h"
#include "net/network_view.h"

namespace game {

engine::Component* FindMissionComponent(engine::GameObject* character) {
  if (!character) return nullptr;
  // Matching the registered type name finds the component without its class being known here; one
  // with no type info is passed over.
  for (auto& c : character->components())
    if (const engine::TypeInfo* info = c->typeInfo(); info && info->name == kMissionComponentType) return c.get();
  return nullptr;
}

engine::GameObject* FindOwnBody(engine::World& w, const std::string& name) {
  for (engine::GameObject* go : w.AllObjects()) {
    if (go->destroyPending() || !go->activeInHierarchy() || go->name() != name) continue;
    auto* view = go->GetComponent<net::NetworkView>();
    if (view && view->IsMine()) return go;
  }
  return nullptr;
}

engine::GameObject* FindOwnCharacter(engine::World& w) {
  for (diepanel* d : w.FindObjectsOfType<diepanel>())
    if (d->PV && d->PV->IsMine()) return d->gameObject();
  return nullptr;
}

void ShowInterstitial(engine::World& w) {
  if (MobileAds* ads = MobileAds::Instance(w)) ads->Show_InterstitialAd();
}

void ShowRewardVideo(engine::World& w) {
  if (MobileAds* ads = MobileAds::Instance(w)) ads->Show_RewardVideo();
}

}  // namespace game
