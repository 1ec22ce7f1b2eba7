/*
 * Searches for the local character's health until it has a handle, then copies the value into the
 * bar on each physics step. If the handle becomes empty, the search starts again.
 */
#include "game/player/health_parser.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "net/network_view.h"
#include "platform/npc/player_health.h"

namespace game {

void HealthParser::FixedUpdate() {
  // Health is read as a percentage: 75 fills 0.75 of the image, 130 is held at 1 and -20 at 0.
  if (npc::PlayerHealth* h = _healths.get()) {
    // A bar is never more than full, nor less than empty.
    if (_healthsUI) _healthsUI->set_fillAmount(std::clamp(static_cast<float>(h->CurrentHealth) / 100.f, 0.f, 1.f));
    return;
  }
  for (engine::GameObject* p : world().FindGameObjectsWithTag("Player")) {
    auto* view = p->GetComponent<net::NetworkView>();
    // A player without a network view is passed over.
    if (!view || !view->IsMine()) continue;
    _healths = p->GetComponent<npc::PlayerHealth>();
    return;
  }
}

void HealthParser::Register(engine::TypeBuilder<HealthParser>& t) {
  t.field<&HealthParser::_healths>("_healths", engine::kDump).field<&HealthParser::_healthsUI>("_healthsUI");
}

}  // namespace game
