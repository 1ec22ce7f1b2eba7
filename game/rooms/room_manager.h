#pragma once
// The one room manager that survives scene loads: when the school level (scene 2) has loaded,
// it creates this client's player manager over the room service.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace engine {
class World;
struct SceneInfo;
enum class LoadSceneMode;
}  // namespace engine

namespace game {

class RoomManager : public engine::Component, public net::RoomCallbacks {
 public:
  struct Statics {
    engine::Handle<RoomManager> Instance;
  };
  /// The surviving instance of `w`, or null.
  static RoomManager* Instance(engine::World& w);

  /// The template every client instantiates for itself when the level loads.
  static constexpr const char* kPlayerManagerTemplate = "NetTemplates/PlayerManager";
  /// The school level's build index.
  static constexpr int kLevelIndex = 2;

  /// A second manager destroys itself; the first one is kept across scene loads.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Scene 2: network-instantiates the player manager at the origin. Any other scene: nothing.
  void OnSceneLoaded(const engine::SceneInfo& scene, engine::LoadSceneMode mode);

  static void Register(engine::TypeBuilder<RoomManager>& t);

 private:
  void Unsubscribe();
  int token_ = 0;
  bool duplicate_ = false;
};

}  // namespace game
