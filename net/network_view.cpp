/*
 * Answers who a view belongs to and whether this client controls it, and passes remote calls on to
 * the world's Replication. Id and owner are settled late: while pending_ is set, Awake and the
 * getters for them ask Replication through ResolvePending. AssignInstantiated stores both and
 * clears the flag.
 */
#include "net/network_view.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "net/room_client.h"

namespace net {

void NetworkView::Register(engine::TypeBuilder<NetworkView>& t) {
  t.field<&NetworkView::sceneViewId_>("viewID");
  // Id, owner and isMine have empty setters, so writing them through reflection changes nothing.
  t.property<int>("id", [](const NetworkView& v) { return v.viewID(); }, [](NetworkView&, int) {}, engine::kState);
  t.property<int>("owner", [](const NetworkView& v) { return v.ownerActorNr(); }, [](NetworkView&, int) {},
                  engine::kState);
  t.property<bool>("isMine", [](const NetworkView& v) { return v.IsMine(); }, [](NetworkView&, bool) {},
                   engine::kState);
}

Replication& NetworkView::replication() const { return Replication::Of(world()); }

void NetworkView::ResolvePending() const {
  if (!pending_) return;
  // The getters are const yet may trigger the first assignment, hence the cast.
  replication().AssignPendingViews(const_cast<NetworkView&>(*this));
}

int NetworkView::viewID() const {
  ResolvePending();
  return id_;
}

int NetworkView::ownerActorNr() const {
  ResolvePending();
  return ownerActor_;
}

bool NetworkView::IsMine() const {
  ResolvePending();
  if (id_ == 0) return false;
  const RoomSession& rc = RoomSession::Of(world());
  if (!rc.InRoom()) return false;
  // Owner 0 stands for the room, so control moves with the host and nothing in the view has to
  // change.
  if (ownerActor_ == 0) return rc.IsHost();
  return ownerActor_ == rc.LocalPlayer().actorNumber;
}

const Player* NetworkView::Owner() const {
  ResolvePending();
  const RoomSession& rc = RoomSession::Of(world());
  return rc.FindPlayer(ownerActor_ == 0 ? rc.hostActorNr() : ownerActor_);
}

bool NetworkView::CallByKey(const void* key, RemoteTarget target, std::vector<engine::Value> args) {
  return replication().Call(*this, key, target, std::move(args));
}

bool NetworkView::RpcValues(const std::string& method, RemoteTarget target, std::vector<engine::Value> args) {
  return replication().Rpc(*this, method, target, std::move(args));
}

void NetworkView::Awake() { ResolvePending(); }

void NetworkView::OnDestroy() {
  if (registered_) replication().ViewGone(*this);
}

void NetworkView::AssignInstantiated(int id, int owner, std::vector<engine::Value> data) {
  id_ = id;
  ownerActor_ = owner;
  data_ = std::move(data);
  pending_ = false;
}

}  // namespace net
