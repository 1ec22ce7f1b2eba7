#pragma once
// The room service of one world: a world system that owns its parts and hands each message
// the server sent to the one handler it has.
//   net::Link         the line to the server: transports, queues, ping, server time
//   net::RoomSession  connecting, the lobby, rooms, players, the host
//   net::LevelSync    level loads for the room
//   net::Replication  network views, instantiation, remote calls, state streams
//   net::ChatChannels the global chat channels
// Each part has its own Of(world). Received messages are dispatched at frame step 4; streams
// are written and everything is sent at step 6.
#include "engine/core/world_system.h"
#include "net/chat_channels.h"
#include "net/level_sync.h"
#include "net/link.h"
#include "net/replication.h"
#include "net/room_callbacks.h"
#include "net/room_session.h"
#include "net/room_types.h"

namespace engine { class World; }

namespace net {

class RoomClient : public engine::WorldSystem {
 public:
  /// The world's room client, made on first use.
  static RoomClient& Of(engine::World& world);
  explicit RoomClient(engine::World& world);
  ~RoomClient() override;

  Link& link() { return link_; }
  const Link& link() const { return link_; }
  RoomSession& session() { return session_; }
  const RoomSession& session() const { return session_; }
  LevelSync& levels() { return levels_; }
  Replication& replication() { return replication_; }
  ChatChannels& chat() { return chat_; }
  engine::World& world() const { return world_; }

  // WorldSystem.
  int order() const override { return 100; }
  void OnNetworkDispatch() override;
  void OnNetworkFlush() override;
  void OnQuit() override;

 private:
  /// Hands one message to its handler.
  void Dispatch(proto::Message& m);

  engine::World& world_;
  Link link_;
  RoomSession session_;
  LevelSync levels_;
  Replication replication_;
  ChatChannels chat_;
};

}  // namespace net
