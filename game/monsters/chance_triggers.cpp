#include "game/monsters/chance_triggers.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/common/local_player.h"
#include "game/common/preference_keys.h"

namespace game {

void ChanceTrigger::Start() {
  prefs::DIEE.Delete(world().prefs());
  prefs::Vozrd.Delete(world().prefs());
  canvas = world().Find("CanvasDie");
  if (!canvas) {
    world().log().Warning(name() + ": no CanvasDie in the level");
    return;
  }
  if (auto* c = canvas->GetComponent<engine::Canvas>()) c->set_enabled(false);
}

bool ChanceTrigger::OwnBodyEnters(const engine::Collider& other) {
  // A character carries several colliders (its presence volume, a four-metre tip range, held
  // props); only its body, the solid collider on the root tagged "Player", counts. The flags
  // and the death screen are this device's, so only this client's own character throws.
  return !other.isTrigger && other.CompareTag(kPlayerTag) && IsOwnedHere(other);
}

void ChanceTrigger::ShowDeathScreen() {
  if (!canvas) return;
  if (auto* c = canvas->GetComponent<engine::Canvas>()) c->set_enabled(true);
}

void ChanceTrigger::ChooseRevival() {
  prefs::DIEE.Set(world().prefs(), 1);
  prefs::Vozrd.Set(world().prefs(), 1);
}

void ChanceTrigger::ShowIfChosenBefore() {
  if (prefs::DIEE.Get(world().prefs()) == 1) ShowDeathScreen();
}

void RevivalLeaningTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!OwnBodyEnters(other)) return;
  ShowIfChosenBefore();
  const int r = world().random().Range(0, 100);
  if (r <= 50) ChooseRevival();
  else ShowDeathScreen();
  world().log().Info("Random: " + std::to_string(r));
}

void DeathLeaningTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!OwnBodyEnters(other)) return;
  ShowIfChosenBefore();
  engine::Random& rnd = world().random();
  if (rnd.value() > 0.5f) {
    ShowDeathScreen();
    return;
  }
  if (rnd.value() < 0.5f) ChooseRevival();
}

void RevivalLeaningTrigger::Register(engine::TypeBuilder<RevivalLeaningTrigger>& t) { t.field<&ChanceTrigger::canvas>("canvas", engine::kDump); }
void DeathLeaningTrigger::Register(engine::TypeBuilder<DeathLeaningTrigger>& t) { t.field<&ChanceTrigger::canvas>("canvas", engine::kDump); }

}  // namespace game
