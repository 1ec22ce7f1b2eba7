#pragma once
// Interfaces a component implements (alongside engine::Component) to hear from the room
// service. They are delivered to every active, enabled component that implements them.
#include <string>
#include <vector>

#include "net/room_types.h"

namespace net {

class StreamWriter;
class StreamReader;

class RoomCallbacks {
 public:
  virtual ~RoomCallbacks() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  /// The whole list on joining the lobby, then changes (removedFromList marks a room gone).
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnPlayerEnteredRoom(const Player&) {}
  virtual void OnPlayerLeftRoom(const Player&) {}
  virtual void OnMasterClientSwitched(const Player& /*newHost*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnDisconnected(DisconnectCause) {}
};

/// Components of a network-instantiated object hear this once it exists, on every client.
class InstantiateCallback {
 public:
  virtual ~InstantiateCallback() = default;
  virtual void OnNetworkInstantiate(const InstantiateInfo& info) = 0;
};

/// Components on a network view's object that take part in its state stream: the owner's
/// write at the send rate, everyone else's read the same values in the same order.
class StreamCallback {
 public:
  virtual ~StreamCallback() = default;
  virtual void OnSerializeView(StreamWriter& stream) = 0;
  virtual void OnSerializeView(StreamReader& stream) = 0;
};

}  // namespace net
