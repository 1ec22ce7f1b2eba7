// The room client's frame: read what arrived and hand each message to its part's handler;
// write the streams and send.
#include "net/room_client.h"

#include "engine/core/world.h"

namespace net {

// Drives the room service with two calls a frame. OnNetworkDispatch polls the link, lets the
// session check it, then passes the inbox in arrival order to Dispatch, which picks a handler by
// message type. OnNetworkFlush writes state streams when they are due and then flushes the link. A
// pending level load pauses both the inbox and the streams, but not the flush.
RoomClient& RoomClient::Of(engine::World& world) {
  if (auto* rc = world.GetSystem<RoomClient>()) return *rc;
  return world.AddSystem<RoomClient>(world);
}

Link& Link::Of(engine::World& world) { return RoomClient::Of(world).link(); }

// Members are built in declaration order and destroyed in reverse, so link_ exists before the
// parts that are given the client and outlives them.
RoomClient::RoomClient(engine::World& world)
    : world_(world), link_(world), session_(*this), levels_(*this), replication_(*this), chat_(*this) {}
RoomClient::~RoomClient() = default;

void RoomClient::OnNetworkDispatch() {
  double now = world_.time().realtimeSinceStartup;
  link_.Poll(now);
  if (!session_.CheckLink(now)) return;
  // While a level loads, what arrived waits; it is dispatched once the level is there.
  auto& inbox = link_.inbox_;
  // The load check is repeated for each message because a handler may itself start a load; the
  // messages behind it then keep their place and order.
  while (!inbox.empty()) {
    if (world_.sceneLoadPending()) {
      ++link_.stats_.held;
      break;
    }
    // Taken off the queue before the handler runs, so the handler never works on an element still
    // in the inbox.
    proto::Message m = std::move(inbox.front());
    inbox.pop_front();
    Dispatch(m);
  }
}

void RoomClient::Dispatch(proto::Message& msg) {
  std::visit([&](auto& m) {
    using T = std::decay_t<decltype(m)>;
    // The branch is chosen at compile time. A message type without a branch here still compiles
    // and is only counted as dropped.
    if constexpr (std::is_same_v<T, proto::Welcome>) session_.OnWelcome(m);
    else if constexpr (std::is_same_v<T, proto::Kick>) session_.OnKick(m);
    else if constexpr (std::is_same_v<T, proto::RoomList>) session_.OnRoomList(m);
    else if constexpr (std::is_same_v<T, proto::OpFailed>) session_.OnOpFailed(m);
    else if constexpr (std::is_same_v<T, proto::JoinedRoom>) session_.OnJoinedRoom(m);
    else if constexpr (std::is_same_v<T, proto::PlayerEntered>) session_.OnPlayerEntered(m);
    else if constexpr (std::is_same_v<T, proto::PlayerLeft>) session_.OnPlayerLeft(m);
    else if constexpr (std::is_same_v<T, proto::PlayerNick>) session_.OnPlayerNick(m);
    else if constexpr (std::is_same_v<T, proto::HostChanged>) session_.OnHostChanged(m);
    else if constexpr (std::is_same_v<T, proto::LeftRoom>) session_.OnLeftRoom(m);
    else if constexpr (std::is_same_v<T, proto::Redirect>) session_.OnRedirect(m);
    else if constexpr (std::is_same_v<T, proto::Pong>) link_.OnPong(m);
    else if constexpr (std::is_same_v<T, proto::LoadLevel>) levels_.OnLoadLevel(m);
    else if constexpr (std::is_same_v<T, proto::Instantiate>) replication_.OnInstantiate(m);
    else if constexpr (std::is_same_v<T, proto::Destroy>) replication_.OnDestroy(m);
    else if constexpr (std::is_same_v<T, proto::Rpc>) replication_.OnRpc(m);
    else if constexpr (std::is_same_v<T, proto::Stream>) replication_.OnStream(m);
    else if constexpr (std::is_same_v<T, proto::ChatMessage>) chat_.OnChatMessage(m);
    else ++link_.stats_.dropped;  // a message only a server reads
  }, msg);
}

void RoomClient::OnNetworkFlush() {
  double now = world_.time().realtimeSinceStartup;
  int rate = replication_.sendRate;
  if (session_.InRoom() && !link_.offline_ && !world_.sceneLoadPending() && rate > 0 &&
      now - replication_.lastStream_ >= 1.0 / rate - 1e-6) {
    // Restarts the interval from now, so there is no catching up: at rate 10, a one-second stall
    // gives one write, not ten.
    replication_.lastStream_ = now;
    replication_.WriteStreams();
  }
  link_.Flush(now, session_.IsConnectedAndReady());
}

void RoomClient::OnQuit() {
  if (link_.open()) session_.Disconnect();
}

}  // namespace net
