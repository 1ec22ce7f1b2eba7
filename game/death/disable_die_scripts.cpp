/*
 * Switches off a character's mission component when it dies and, in one variant, can show the
 * death screen. The concrete components share DieScriptsBase: Awake searches for the mission
 * component unless one is already set, and DropGun searches again if that found nothing. diepanel
 * disables the component it holds in PlayerDieText as well, so repeating the switch is expected.
 */
#include "game/death/disable_die_scripts.h"

#include "engine/ui/canvas.h"
#include "game/common/local_player.h"
#include "game/death/death_parts.h"
#include "game/death/diepanel.h"
#include "net/network_view.h"

namespace game {

void DieScriptsBase::Awake() {
  if (!missionComplite) missionComplite = FindMissionComponent(gameObject());
}

void DieScriptsBase::DropGun() {
  if (!IsOwnedHere(*this)) return;
  if (!missionComplite) missionComplite = FindMissionComponent(gameObject());
  if (missionComplite) missionComplite->set_enabled(false);
}

void disableDieScripts::Awake() {
  // This override hides the base version, so without the call the early search would be skipped.
  DieScriptsBase::Awake();
  PV = GetComponent<net::NetworkView>();
}

void DisableDieScripts3::LeaveGame() {
  if (DIE && DIE->canvas) DIE->canvas->set_enabled(true);
}

namespace {
// The base registers nothing itself, so each concrete type adds the shared field and method
// through this helper.
template <class T> void Common(engine::TypeBuilder<T>& t) {
  t.template field<&DieScriptsBase::missionComplite>("missionComplite").template method<&DieScriptsBase::DropGun>("DropGun");
}
}  // namespace

void disableDieScripts::Register(engine::TypeBuilder<disableDieScripts>& t) {
  Common(t);
  t.field<&disableDieScripts::PV>("PV", engine::kDump);
}
void DisableDieScripts22::Register(engine::TypeBuilder<DisableDieScripts22>& t) { Common(t); }
void DisableDieScripts3::Register(engine::TypeBuilder<DisableDieScripts3>& t) {
  Common(t);
  t.field<&DisableDieScripts3::DIE>("DIE").method<&DisableDieScripts3::LeaveGame>("LeaveGame");
}

}  // namespace game
