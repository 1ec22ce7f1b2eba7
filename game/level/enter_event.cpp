#include "game/level/enter_event.h"

#include "engine/physics/collider.h"
#include "game/common/local_player.h"
#include "game/level/trigger_sounds.h"
#include "net/room_client.h"

namespace game {

void EnterEvent::OnTriggerEnter(engine::Collider& other) {
  // Every character carries a first-person body; only this client's own one fires it here.
  if (fired_ || other.name() != kFirstPersonBody || !IsOwnedHere(other)) return;
  fired_ = true;
  if (net::RoomSession::Of(world()).offlineMode()) onEnterOffline.Invoke();
  else onEnterOnline.Invoke();
}

void EnterEvent::Register(engine::TypeBuilder<EnterEvent>& t) {
  t.field<&EnterEvent::onEnterOnline>("onEnterOnline");
  t.field<&EnterEvent::onEnterOffline>("onEnterOffline");
}

}  // namespace game
