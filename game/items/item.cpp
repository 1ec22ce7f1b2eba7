#include "game/items/item.h"

#include <string>

#include "engine/core/world.h"
#include "engine/media/highlight.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/hand_rig.h"
#include "game/items/inventory.h"
#include "game/items/item_scriptable.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

void Item::UseItem(engine::Transform*) {}

bool Item::IsGun() const { return ItemTemplate && ItemTemplate->Type == ItemType::Gun; }

void Item::SetHolder(CustomCharacterController*, engine::Rig*) {}

net::NetworkView* Item::LiveView() const {
  net::NetworkView* v = GetComponent<net::NetworkView>();
  if (!v || v->viewID() == 0 || !net::RoomSession::Of(world()).InRoom()) return nullptr;
  return v;
}

void Item::Collectable() {
  if (net::NetworkView* v = LiveView()) v->Call<&Item::IsCollectableRPC>(net::RemoteTarget::All);
}
void Item::IsNotCollectable() {
  if (net::NetworkView* v = LiveView()) v->Call<&Item::IsNotCollectableRPC>(net::RemoteTarget::All);
}
// Buffered: an item of the scene file (a chest's contents) is in every fresh copy of the level,
// so a player who comes in after it was taken must be told it is gone.
void Item::DestroyItem() {
  if (net::NetworkView* v = LiveView()) v->Call<&Item::DestroyItemRPC>(net::RemoteTarget::AllBuffered);
}

bool Item::FromAnotherThanItsHolder(const engine::RpcInfo& info, const char* call) {
  if (!_hung || info.senderActor == 0) return false;
  const net::NetworkView* v = GetComponent<net::NetworkView>();
  if (!v || info.senderActor == v->ownerActorNr()) return false;
  if (!_warnedForeignCall) {
    _warnedForeignCall = true;
    world().log().Warning(gameObject()->name() + ": " + call + " from player " + std::to_string(info.senderActor) +
                          " on an item in another player's hand: dropped (further ones are not logged)");
  }
  return true;
}

void Item::IsCollectableRPC(const engine::RpcInfo& info) {
  // Only its holder puts a held item away; nobody else may make it free for the taking.
  if (FromAnotherThanItsHolder(info, "IsCollectableRPC")) return;
  IsCollectable = true;
  _notCollectableSent = false;
}

void Item::IsNotCollectableRPC() {
  // One line when the state changes keeps the log readable and bounded.
  if (IsCollectable) world().log().Info("I am not collectable");
  IsCollectable = false;
  // Set on receipt too, so a client that learned the state from this RPC does not send it again
  // from its own Update.
  _notCollectableSent = true;
  // The call is not repeated, so an outline fetched now is switched off now.
  if (!outline) outline = GetComponent<engine::Outline>();
  if (engine::Outline* o = outline.get()) o->set_enabled(false);
}

void Item::DestroyItemRPC(const engine::RpcInfo& info) {
  // A lying item is removed by whoever takes it; a held one only by its holder.
  if (FromAnotherThanItsHolder(info, "DestroyItemRPC")) return;
  world().Destroy(gameObject());
}

void Item::RequestPickup() {
  net::NetworkView* v = LiveView();
  if (!v || _pickupPending) return;
  _pickupPending = true;
  v->Call<&Item::TakeItemRPC>(net::RemoteTarget::Host);
}

void Item::TakeItemRPC(const engine::RpcInfo& info) {
  net::RoomSession& rc = net::RoomSession::Of(world());
  if (!rc.IsHost() || !IsCollectable || _givenTo != 0 || destroyPending()) return;
  _givenTo = info.senderActor;
  if (net::NetworkView* v = LiveView()) v->Call<&Item::GiveItemRPC>(net::RemoteTarget::All, _givenTo);
}

void Item::GiveItemRPC(int actor) {
  net::RoomSession& rc = net::RoomSession::Of(world());
  if (actor != rc.LocalPlayer().actorNumber) return;
  _pickupPending = false;
  engine::GameObject* me = FindLocalPlayer(world());
  CharacterItems* store = me ? me->GetComponent<CharacterItems>() : nullptr;
  bool taken = store && store->TakeItem(*this);
  // Another pickup may have filled the last slot meanwhile: let the others ask again.
  if (!taken)
    if (net::NetworkView* v = LiveView()) v->Call<&Item::ReleaseItemRPC>(net::RemoteTarget::Host);
}

void Item::ReleaseItemRPC(const engine::RpcInfo& info) {
  // Only the actor holding the grant can return it: with _givenTo at 2, a release from actor 3
  // changes nothing.
  if (info.senderActor == _givenTo) _givenTo = 0;
}

void Item::Awake() { outline = GetComponent<engine::Outline>(); }

void Item::Update() {
  // Sent on change only: a call every frame from every client kept arriving for a held item
  // its holder had already destroyed, and each one was dropped with a warning.
  if (!IsCollectable && !_notCollectableSent) IsNotCollectable();
}

// A newcomer missed the earlier RPC, so the state is sent again. Only the view's owner does so,
// which avoids one copy from every client.
void Item::OnPlayerEnteredRoom(const net::Player&) {
  net::NetworkView* v = LiveView();
  if (IsCollectable || !v || !v->IsMine() || destroyPending()) return;
  IsNotCollectable();
}

void Item::OnNetworkInstantiate(const net::InstantiateInfo& info) {
  engine::World& w = world();
  w.log().Info(gameObject()->name() + " Instance");
  std::string data;
  for (const engine::Value& v : info.data)
    data += (data.empty() ? "" : ", ") +
            (std::holds_alternative<std::int32_t>(v) ? std::to_string(std::get<std::int32_t>(v)) : std::string("?"));
  w.log().Info("instantiated by actor " + std::to_string(info.senderActor) + " with data [" + data + "]");
  if (info.data.empty()) return;
  const auto* holder = std::get_if<std::int32_t>(&info.data[0]);
  HandRig rig;
  if (!holder || !FindHandRigOfView(w, *holder, rig) || !rig.hand()) {
    w.log().Warning(gameObject()->name() + ": no hand to hang from for the holder's view " +
                    (holder ? std::to_string(*holder) : std::string("(not a number)")));
    return;
  }
  engine::Transform* t = transform();
  t->SetParent(rig.hand(), false);
  _hung = true;
  if (ItemTemplate) {
    t->set_localPosition(ItemTemplate->ItemPos);
    t->set_localEulerAngles(ItemTemplate->ItemRot);
  }
}

// The RPC strings must match those passed to RPC and SendToAll. GiveItemRPC is accepted from the
// host only, since the host makes that decision; the others can come from whichever client holds
// or wants the item.
void Item::Register(engine::TypeBuilder<Item>& t) {
  t.field<&Item::InventoryManager>("InventoryManager", engine::kDump)
      .field<&Item::ItemTemplate>("ItemTemplate")
      .field<&Item::Amount>("Amount")
      .field<&Item::IsCollectable>("IsCollectable")
      .field<&Item::outline>("outline")
      .method<&Item::Collectable>("Collectable")
      .method<&Item::IsNotCollectable>("IsNotCollectable")
      .method<&Item::DestroyItem>("DestroyItem")
      .rpc<&Item::IsCollectableRPC>("IsCollectableRPC", engine::RpcCaller::Anyone)
      .rpc<&Item::IsNotCollectableRPC>("IsNotCollectableRPC", engine::RpcCaller::Anyone)
      .rpc<&Item::DestroyItemRPC>("DestroyItemRPC", engine::RpcCaller::Anyone)
      .rpc<&Item::TakeItemRPC>("TakeItemRPC", engine::RpcCaller::Anyone)
      .rpc<&Item::GiveItemRPC>("GiveItemRPC", engine::RpcCaller::Host)
      .rpc<&Item::ReleaseItemRPC>("ReleaseItemRPC", engine::RpcCaller::Anyone);
}

}  // namespace game
