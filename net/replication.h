#pragma once
// What the room shares of the game: network views, network instantiation and destruction,
// remote calls and state streams. One per world, part of its room client:
//   auto& rep = net::Replication::Of(world);
//   rep.Instantiate("NetTemplates/PlayerManager", {0, 0, 0}, engine::Quaternion::identity());
//   view->Call<&OpenDoor::OpenDoorRPC>(net::RemoteTarget::All);
// Received messages are dispatched at frame step 4; streams are written at step 6.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "net/room_types.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace net {

class RoomClient;
class NetworkView;

class Replication {
 public:
  static Replication& Of(engine::World& world);
  explicit Replication(RoomClient& client);

  /// State streams written per second.
  int sendRate = 10;
  /// Creates the template (a folder prefix like "NetTemplates/PlayerManager" is allowed) here
  /// and in the room; the copy has run Awake, OnEnable and the instantiation callback when
  /// this returns. Null (logged) when the template is unknown or the client is not in a room.
  engine::GameObject* Instantiate(const std::string& templateName, engine::Vector3 position,
                                  engine::Quaternion rotation, int group = 0, std::vector<engine::Value> data = {});
  /// The same for an object the room's host lays out for the level (items, keys, runes): it
  /// belongs to the room, like the scene's own views (its owner is whoever is host), and stays
  /// when the player who made it leaves. Null (logged) on a client that is not the host.
  engine::GameObject* InstantiateRoomObject(const std::string& templateName, engine::Vector3 position,
                                            engine::Quaternion rotation);
  /// Removes a network object everywhere; allowed for its owner and the room host.
  bool Destroy(engine::GameObject* object);
  NetworkView* FindView(int viewId) const;
  /// Remote calls the server refused since the last call (a room chat line sent too fast:
  /// its message names the line after proto::kRefusedLineMark), oldest first.
  std::vector<Refusal> TakeCallRefusals();

 private:
  friend class RoomClient;
  friend class RoomSession;
  friend class NetworkView;

  struct Instantiation {
    bool active = false;
    int firstId = 0, owner = 0, assigned = 0;
    std::vector<engine::Value> data;
  };

  // One handler a message the room relays.
  void OnInstantiate(const proto::Instantiate& m);
  void OnDestroy(const proto::Destroy& m);
  void OnRpc(const proto::Rpc& m);
  void OnStream(const proto::Stream& m);
  void OnCallRefused(const proto::OpFailed& m);

  /// In a room as `actor`: scene views already in the world become the room's.
  void EnterRoom(int actor);
  /// Out of the room: its network objects go here (the server replays them on a rejoin).
  void LeaveRoom();
  void WriteStreams();

  // For NetworkView.
  bool Rpc(NetworkView& view, const std::string& method, RemoteTarget target, std::vector<engine::Value> args);
  /// The typed call (NetworkView::Call): the method registered with `key`; outside a room,
  /// or on a view without an id, it runs here when this client is among the targets.
  bool Call(NetworkView& view, const void* key, RemoteTarget target, std::vector<engine::Value> args);
  void AssignPendingViews(NetworkView& view);
  void Unregister(NetworkView& view);
  void ViewGone(NetworkView& view);
  void RegisterSceneView(NetworkView& view);

  bool RunRpc(NetworkView& view, const std::string& method, const std::vector<engine::Value>& args, int sender);
  /// `sender` made it; its views belong to `sender`, or to the room for a room object.
  engine::GameObject* Create(const std::string& templateName, engine::Vector3 pos, engine::Quaternion rot,
                             int firstId, int sender, std::vector<engine::Value> data, bool roomObject = false);
  engine::GameObject* Send(const std::string& templateName, engine::Vector3 pos, engine::Quaternion rot, int group,
                           std::vector<engine::Value> data, bool roomObject);
  /// What goes when `view` is destroyed: the object its instantiation made (which may hang
  /// under another player's object by now), or the scene view's own object.
  engine::GameObject* DestroyTarget(NetworkView& view);
  /// Logs a warning about something player `sender` sent, once per sender and kind of
  /// offence; a hostile member flooding the room costs one line, not one per message.
  void WarnPeer(int sender, const char* kind, const std::string& text);
  int NextViewBlock(int count);

  RoomClient& client_;
  engine::World& world_;
  std::map<int, engine::Handle<NetworkView>> views_;
  std::map<int, std::uint32_t> streamSeqIn_;
  std::uint32_t streamSeqOut_ = 0;
  int nextViewId_ = 0;
  Instantiation instantiating_;
  // The top object of each network instantiation, by its first view id.
  std::map<int, engine::Handle<engine::GameObject>> instantiated_;
  std::set<std::pair<int, std::string>> warnedPeers_;
  bool warnedPeersFull_ = false;
  std::deque<Refusal> callRefusals_;
  double lastStream_ = -1e9;
};

}  // namespace net
