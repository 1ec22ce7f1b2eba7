#pragma once
// The item component: on every world item, held item and item template. Its network side keeps
// the collectable state in step, removes taken items on every client, settles who gets an item
// two players reach for at once, and hangs a held object in its holder's hand on every client.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/common/equipment_access.h"
#include "net/room_callbacks.h"

namespace engine {
class Outline;
class Transform;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class Inventory;
class ItemScriptable;

class Item : public engine::Component,
             public HeldItemAccess,
             public net::InstantiateCallback,
             public net::RoomCallbacks {
 public:
  /// The panel that holds this object in hand; set while equipped.
  engine::Handle<Inventory> InventoryManager;
  /// The definition this object represents (content).
  const ItemScriptable* ItemTemplate = nullptr;
  /// Units this object adds to a slot when taken (content).
  int Amount = 1;
  /// Whether it may be picked up.
  bool IsCollectable = false;
  /// The highlight drawn around it; found on the object at creation.
  engine::Handle<engine::Outline> outline;

  /// Uses the item on `obj` (or on nothing); the base item has no use of its own.
  void UseItem(engine::Transform* obj) override;
  /// Whether its definition is a gun.
  bool IsGun() const override;
  /// Guns keep their holder; other items ignore it.
  void SetHolder(CustomCharacterController* player, engine::Rig* hand) override;

  /// Sends IsCollectableRPC to every client.
  void Collectable();
  /// Sends IsNotCollectableRPC to every client.
  void IsNotCollectable();
  /// Sends DestroyItemRPC to every client (nothing for a template or an object outside a room).
  void DestroyItem();

  /// Makes it collectable; dropped on an item in a hand unless its holder sent it.
  void IsCollectableRPC(const engine::RpcInfo& info);
  /// Makes it uncollectable and switches its outline off.
  void IsNotCollectableRPC();
  /// Destroys this client's copy; dropped on an item in a hand unless its holder sent it.
  void DestroyItemRPC(const engine::RpcInfo& info);

  /// Asks the room host for this item on behalf of the local player's item store; the host
  /// answers GiveItemRPC to everybody, and only the named player takes it.
  void RequestPickup();
  /// Host: the first request for a collectable item wins; later ones are ignored.
  void TakeItemRPC(const engine::RpcInfo& info);
  /// Everybody: `actor` may take the item; that player's store applies its pickup rules.
  void GiveItemRPC(int actor);
  /// Host: the player it was given to could not take it after all; it may be asked for again.
  void ReleaseItemRPC(const engine::RpcInfo& info);
  /// The object is a network object in a room (not a template's copy or a local object).
  bool networked() const { return LiveView() != nullptr; }
  /// A request from this client is on its way.
  bool pickupPending() const { return _pickupPending; }
  /// Host: the actor the item was given to (0: nobody yet).
  int givenTo() const { return _givenTo; }

  void Awake() override;
  /// Tells the room once when this copy has stopped being collectable without a call saying so.
  void Update() override;
  void OnNetworkInstantiate(const net::InstantiateInfo& info) override;
  /// The object's owner tells a newcomer that it is not collectable.
  void OnPlayerEnteredRoom(const net::Player& newPlayer) override;

  static void Register(engine::TypeBuilder<Item>& t);

 protected:
  /// This object's network view when it has joined a room; null otherwise.
  net::NetworkView* LiveView() const;

 private:
  /// Whether `info` is a room call on an item hung in a hand from anyone but its holder (the
  /// object's creator); warns once per item.
  bool FromAnotherThanItsHolder(const engine::RpcInfo& info, const char* call);
  bool _hung = false;
  bool _warnedForeignCall = false;
  int _givenTo = 0;
  bool _pickupPending = false;
  /// The room has been told this item is not collectable (by anyone); cleared when it is again.
  bool _notCollectableSent = false;
};

}  // namespace game
