#pragma once
// The level's tap reader for doors: a tap on a lockable door within reach tries to open it; a
// tap on a permanently shut door puts the player at its handle, plays the try gesture and shows
// the shut-door panel (once at a time, re-armed 5 seconds later).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class GameObject;
}

namespace game {

class Inventory;

class TryOpenDoor : public engine::Component {
 public:
  /// The panel shown at a permanently shut door.
  engine::Handle<engine::GameObject> _message;
  /// The local player's character, looked up on each hit.
  engine::Handle<engine::GameObject> _player;
  /// The local inventory panel, used to put the held item away.
  engine::Handle<Inventory> _playerInventory;
  /// Layers the tap ray can hit.
  int _layer = ~0;
  /// False while the shut-door panel is running.
  bool _canSetMessage = true;

  void Start() override;
  /// Reads a tap that began this frame (once per frame, so no tap is lost or doubled).
  void Update() override;
  /// The shut-door panel sequence, then re-arms it.
  engine::Coroutine message();

  static void Register(engine::TypeBuilder<TryOpenDoor>& t);

 private:
  void TryShutDoor(engine::GameObject& door);
};

}  // namespace game
