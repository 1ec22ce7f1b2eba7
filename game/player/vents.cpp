/*
 * Reacts to characters entering and leaving two kinds of trigger volume. The vent checker
 * remembers the local player on entry, and its Update repeats the vent state while that player
 * crawls, until the exit clears it. The drop zone keeps no state: entry and exit run the same
 * routine with opposite values.
 */
#include "game/player/vents.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/common/preference_keys.h"
#include "game/player/custom_character_controller.h"
#include "net/network_view.h"
#include "platform/cloud/analytics.h"

namespace game {

namespace {
/// The local player's body: tagged "Player", its object's view is mine.
bool IsLocalBody(const engine::Collider& other) {
  if (!other.CompareTag("Player")) return false;
  auto* view = other.gameObject()->GetComponent<net::NetworkView>();
  return view && view->IsMine();
}
}  // namespace

void InVentChecker::OnTriggerEnter(engine::Collider& other) {
  if (!IsLocalBody(other)) return;
  // Logged on the first entry only, as the stored preference remembers that it has happened.
  if (prefs::OncePerDevice(world().prefs(), prefs::kTryOpenDoor))
    platform::cloud::Analytics::Of(world()).LogEvent(prefs::kTryOpenDoor);
  _player = other.gameObject()->GetComponent<CustomCharacterController>();
  _flag = true;
}

void InVentChecker::Update() {
  // Checked every frame because the player may enter upright and start crawling later.
  if (_player && _flag && _player->GetCrawling()) _player->InVent(true);
}

void InVentChecker::OnTriggerExit(engine::Collider& other) {
  if (!IsLocalBody(other)) return;
  // Cleared before LeaveVent, so that Update does not set the vent state again after it has been
  // lifted.
  _flag = false;
  StartCoroutine(LeaveVent());
}

engine::Coroutine InVentChecker::LeaveVent() {
  if (_player) _player->InVent(false);
  co_await engine::NextFrame();
}

void DropVentOnRoof::OnTriggerEnter(engine::Collider& other) { Pass(other, true); }
void DropVentOnRoof::OnTriggerExit(engine::Collider& other) { Pass(other, false); }

void DropVentOnRoof::Pass(engine::Collider& other, bool through) {
  const bool body = other.CompareTag("Player");
  if (!body && !other.CompareTag("PlayerHead")) return;
  // A trigger collider is not solid, so the capsule can pass through the floor until the exit
  // makes it solid again. This applies to the head as well, but the falling state is set through
  // the body alone.
  if (auto* capsule = other.gameObject()->GetComponent<engine::CapsuleCollider>()) capsule->isTrigger = through;
  if (!body) return;
  if (auto* controller = other.gameObject()->GetComponent<CustomCharacterController>()) controller->SetFalling(through);
}

void InVentChecker::Register(engine::TypeBuilder<InVentChecker>& t) {
  t.field<&InVentChecker::_player>("_player", engine::kDump).field<&InVentChecker::_flag>("_flag", engine::kDump);
}

}  // namespace game
