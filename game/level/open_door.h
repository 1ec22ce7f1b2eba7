#pragma once
// A lockable door or chest: opens for the local player's key of its colour. A door tells every
// client to play its opening; a chest opens on the opener's client only and shows what it held.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"
#include "game/items/item_types.h"

namespace engine {
class Animation;
class AudioClip;
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class CharacterItems;

class OpenDoor : public engine::Component {
 public:
  /// Reach for a tap, player position to door position.
  static constexpr float kReach = 1.5f;

  /// Plays the clip "DoorOpen".
  engine::Handle<engine::Animation> _anim;
  /// True once the door has opened; an opened door ignores taps. Scenes, dumps and scripts
  /// know it as "_isClosed".
  bool _isOpen = false;
  /// A chest rather than a door.
  bool _isBox = false;
  /// Objects hidden inside a chest, shown when it opens.
  std::vector<engine::Handle<engine::GameObject>> _itemsInside;
  /// The colour of the key that opens it.
  KeyType _keyType = KeyType::Yellow;
  /// The local player's key holder, found on first use.
  engine::Handle<CharacterItems> _inventory;
  /// The need-key panel (tagged "NeedKeyMessage"), found before the first frame.
  engine::Handle<engine::GameObject> _message;
  /// How far the door slides, in its own axes, when it opens, so the doorway is free to walk.
  engine::Vector3 _openOffset;
  /// Heard from the door as it opens, on every client; and the key's icon on the opener's cue.
  const engine::AudioClip* openClip = nullptr;
  const engine::Sprite* openIcon = nullptr;

  void Awake() override;
  void Start() override;
  /// Tries to open with the local player's key; without one shows the need-key panel.
  void Open();
  /// Every client: plays "DoorOpen" and marks the door open.
  void OpenDoorRPC();
  /// The need-key panel sequence.
  engine::Coroutine ShowMessage();

  static void Register(engine::TypeBuilder<OpenDoor>& t);
};

}  // namespace game
