/*
 * Each frame turns a tap into a ray hit and acts on the tag of the object it struck. An "OpenDoor"
 * object has its lock opened if the local character is close enough, and a "ClosedDoor" object
 * goes to TryShutDoor(). That path runs only while _canSetMessage is true: it clears the flag,
 * starts message(), and the coroutine sets the flag again when the panel sequence ends.
 */
#include "game/level/try_open_door.h"

#include <string>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/physics.h"
#include "game/common/local_player.h"
#include "game/common/message_panel.h"
#include "game/common/preference_keys.h"
#include "game/items/inventory.h"
#include "game/level/level_common.h"
#include "game/level/open_door.h"
#include "game/common/designed_moves.h"

namespace game {

void TryOpenDoor::Start() { _canSetMessage = true; }

void TryOpenDoor::Update() {
  auto hit = TapRay(world(), engine::Physics::kInfinity, _layer);
  if (!hit || !hit->gameObject) return;
  // Both branches below work with this character, so it is looked up before either tag is tested.
  _player = FindLocalPlayer(world());
  engine::GameObject& door = *hit->gameObject;
  if (door.CompareTag("OpenDoor")) {
    engine::GameObject* me = _player.get();
    auto* lock = door.GetComponent<OpenDoor>();
    if (!lock) {
      world().log().Warning("\"" + door.name() + "\" is tagged OpenDoor but has no lock");
      return;
    }
    // Reach is measured between the two objects' positions, not to the point hit, so the ray's
    // unlimited length does not let a distant tap open the lock.
    if (me && (me->transform()->position() - door.transform()->position()).magnitude() <= OpenDoor::kReach) lock->Open();
  }
  if (door.CompareTag("ClosedDoor")) TryShutDoor(door);
}

void TryOpenDoor::TryShutDoor(engine::GameObject& door) {
  engine::World& w = world();
  engine::GameObject* me = _player.get();
  // -1 stands for no local player and is only logged: the reach test below runs under `if (me)`,
  // so it never counts as near.
  float distance = me ? (me->transform()->position() - door.transform()->position()).magnitude() : -1.f;
  w.log().Info(std::to_string(distance));
  if (me) {
    w.log().Info("Closed");
    if (_canSetMessage && distance <= OpenDoor::kReach) {
      if (Inventory* inv = _playerInventory.get()) inv->UnequipSlot();
      // Child 0 is the marker the player is moved to. Without one only the move is skipped; the
      // panel and the gesture still follow.
      if (door.transform()->childCount() > 0) {
        DesignedMoves::Announce(w, *me, "shut door");
        me->transform()->set_position(door.transform()->GetChild(0)->position());
      }
      else w.log().Warning("shut door \"" + door.name() + "\" has no handle marker");
      LogOncePerDevice(w, prefs::kTryOpenDoor);
      _canSetMessage = false;
      if (engine::GameObject* panel = _message.get()) panel->SetActive(true);
      StartCoroutine(message());
      if (auto* anim = me->GetComponent<engine::Animator>()) anim->SetTrigger("TryOpenDoor");
    }
  } else {
    _player = FindLocalPlayer(w);
  }
  w.log().Info("Closed1");
}

engine::Coroutine TryOpenDoor::message() {
  co_await StartCoroutine(ShowMessagePanel(_message));
  _canSetMessage = true;
}

void TryOpenDoor::Register(engine::TypeBuilder<TryOpenDoor>& t) {
  t.field<&TryOpenDoor::_message>("_message")
      .field<&TryOpenDoor::_player>("_player", engine::kDump)
      .field<&TryOpenDoor::_playerInventory>("_playerInventory")
      .field<&TryOpenDoor::_layer>("_layer")
      .field<&TryOpenDoor::_canSetMessage>("_canSetMessage", engine::kDump);
}

}  // namespace game
