#pragma once
// Remote calls of a held lamp or weapon: to every client through the object's network view (this
// one at once); an object outside a room runs the call here only.
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

/// Sends `call` to all on `self`'s view, or runs `local` on `self` when it has no live view.
/// `target` AllBuffered keeps the call for players who join later (the room drops it with the
/// object).
template <class T>
void HeldCallToAll(T& self, const char* call, void (T::*local)(), net::RemoteTarget target = net::RemoteTarget::All) {
  auto* view = self.template GetComponent<net::NetworkView>();
  if (view && view->viewID() != 0 && net::RoomSession::Of(self.world()).InRoom() && view->RPC(call, target))
    return;
  (self.*local)();
}

}  // namespace game
