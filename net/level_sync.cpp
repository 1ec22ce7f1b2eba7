// Level loads of the room and of this client.
#include "net/level_sync.h"

#include "engine/core/world.h"
#include "net/room_client.h"

namespace net {

LevelSync& LevelSync::Of(engine::World& world) { return RoomClient::Of(world).levels(); }

LevelSync::LevelSync(RoomClient& client) : client_(client), world_(client.world()) {}
LevelSync::~LevelSync() = default;

void LevelSync::LoadLevel(int buildIndex) {
  if (world_.sceneLoadPending() && pendingLevel_ == buildIndex) return;  // already on its way
  const RoomSession& session = client_.session();
  // A client that loads the level the host is loading too (every client's loading screen asks
  // for the level) must not load it a second time when the host's load reaches it.
  localLoadOf_ = session.InRoom() && !session.IsHost() ? buildIndex : -1;
  pendingLevel_ = buildIndex;
  if (session.InRoom()) level_ = buildIndex;
  if (session.InRoom() && session.IsHost() && !session.offlineMode()) client_.link().Send(proto::LoadLevel{buildIndex});
  loadOp_ = world_.LoadSceneAsync(buildIndex);
}

float LevelSync::levelLoadingProgress() const {
  if (!loadOp_ || loadOp_->isDone || !world_.sceneLoadPending()) return 1.f;
  return loadOp_->progress;
}

void LevelSync::OnLoadLevel(const proto::LoadLevel& m) {
  if (!client_.session().InRoom()) return;
  level_ = m.buildIndex;
  if (!automaticallySyncScene) return;
  bool pendingSame = world_.sceneLoadPending() && pendingLevel_ == m.buildIndex;
  bool loadedByUs = !world_.sceneLoadPending() && world_.activeScene().buildIndex == m.buildIndex &&
                    localLoadOf_ == m.buildIndex;
  localLoadOf_ = -1;
  if (pendingSame || loadedByUs) return;
  pendingLevel_ = m.buildIndex;
  loadOp_ = world_.LoadSceneAsync(m.buildIndex);
}

void LevelSync::FollowRoomLevel() {
  if (automaticallySyncScene && level_ >= 0 && world_.activeScene().buildIndex != level_ && !world_.sceneLoadPending())
  {
    pendingLevel_ = level_;
    loadOp_ = world_.LoadSceneAsync(level_);
  }
}

}  // namespace net
