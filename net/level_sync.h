#pragma once
// Level loading for the room: the host's loads are the room's, and with automatic sync the
// others follow them and a joiner loads the room's current level. One per world, part of its
// room client: net::LevelSync::Of(world).LoadLevel(2).
#include <memory>

#include "net/protocol/messages.h"

namespace engine {
struct AsyncOperation;
class World;
}  // namespace engine

namespace net {

class RoomClient;

class LevelSync {
 public:
  static LevelSync& Of(engine::World& world);
  explicit LevelSync(RoomClient& client);
  ~LevelSync();

  /// When on, clients follow the host's LoadLevel and a joiner loads the room's level.
  bool automaticallySyncScene = false;
  /// On the host: loads the level here and in the room; elsewhere: loads it here only.
  void LoadLevel(int buildIndex);
  /// 0-1 while a level load runs, 1 when none does.
  float levelLoadingProgress() const;

 private:
  friend class RoomClient;
  friend class RoomSession;

  void OnLoadLevel(const proto::LoadLevel& m);
  /// In a room now, whose level is `level` (-1: none yet).
  void EnterRoom(int level) { level_ = level; }
  /// Once the join is told: a follower loads the room's level.
  void FollowRoomLevel();
  void LeaveRoom() { level_ = -1; }

  RoomClient& client_;
  engine::World& world_;
  int level_ = -1;  // the room's level
  std::shared_ptr<engine::AsyncOperation> loadOp_;
  int pendingLevel_ = -1, localLoadOf_ = -1;
};

}  // namespace net
