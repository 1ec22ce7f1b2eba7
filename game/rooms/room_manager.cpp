#include "game/rooms/room_manager.h"

#include "engine/core/world.h"
#include "net/room_client.h"

namespace game {

RoomManager* RoomManager::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

void RoomManager::Awake() {
  auto& s = world().Shared<Statics>();
  if (s.Instance && s.Instance.get() != this) {
    // The newcomer must not hear the scene-loaded event before its deferred destroy runs, or
    // the level would get two player managers from this client.
    duplicate_ = true;
    world().Destroy(gameObject());
    return;
  }
  world().DontDestroyOnLoad(gameObject());
  s.Instance = this;
}

void RoomManager::OnEnable() {
  if (duplicate_ || token_) return;
  token_ = world().OnSceneLoaded(
      [this](const engine::SceneInfo& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void RoomManager::OnDisable() { Unsubscribe(); }

void RoomManager::OnDestroy() { Unsubscribe(); }

void RoomManager::Unsubscribe() {
  if (!token_) return;
  world().UnsubscribeSceneLoaded(token_);
  token_ = 0;
}

void RoomManager::OnSceneLoaded(const engine::SceneInfo& scene, engine::LoadSceneMode) {
  if (scene.buildIndex != kLevelIndex) return;
  net::Replication::Of(world()).Instantiate(kPlayerManagerTemplate, engine::Vector3::zero(),
                                           engine::Quaternion::identity());
}

void RoomManager::Register(engine::TypeBuilder<RoomManager>&) {}

}  // namespace game
