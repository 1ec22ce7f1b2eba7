#include "game/level/open_door.h"

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/legacy_animation.h"
#include "engine/physics/collider.h"
#include "game/common/language.h"
#include "game/common/local_player.h"
#include "game/common/message_panel.h"
#include "game/items/character_items.h"
#include "game/player/action_cue.h"
#include "net/network_view.h"

namespace game {

namespace {
const LanguageVariants kDoorOpened{"Дверь открыта", "Door opened", "Porta aberta", "Двері відчинено"};
const LanguageVariants kChestOpened{"Сундук открыт", "Chest opened", "Baú aberto", "Скриню відкрито"};
}  // namespace

void OpenDoor::Awake() {
  // A chest's contents are in the room from the start though hidden: their network views take
  // their ids now, so a call about them (someone took the kit) reaches them while shut away,
  // the calls a later joiner is replayed included.
  for (auto& inside : _itemsInside)
    if (engine::GameObject* go = inside.get())
      for (net::NetworkView* view : go->GetComponentsInChildren<net::NetworkView>(true)) view->viewID();
}

void OpenDoor::Start() { _message = world().FindWithTag("NeedKeyMessage"); }

void OpenDoor::Open() {
  if (!_inventory) {
    engine::GameObject* me = FindLocalPlayer(world());
    if (!me) return;
    _inventory = me->GetComponent<CharacterItems>();
    if (!_inventory) return;
  }
  if (_isOpen) return;
  if (!_inventory->FindKey(_keyType)) {
    StartCoroutine(ShowMessage());
    return;
  }
  if (!_isBox) {
    // Buffered, so a player who comes into the room later finds the door open like everyone
    // else. A door without a network view still opens here rather than eating the key for
    // nothing.
    net::Call<&OpenDoor::OpenDoorRPC>(*this, net::RemoteTarget::AllBuffered);
  }
  _inventory->RemoveKey(_keyType);
  const LanguageVariants& cue = _isBox ? kChestOpened : kDoorOpened;
  const std::string* text = cue.Pick(LanguageCode(world().prefs()));
  ShowActionCue(world(), openIcon, text ? *text : cue.eng);
  if (_isBox) {
    // A chest opens for its opener alone, and is heard there.
    if (openClip) engine::AudioSource::PlayClipAtPoint(world(), openClip, transform()->position());
    if (auto* box = GetComponent<engine::BoxCollider>()) box->set_enabled(false);
    for (auto& inside : _itemsInside)
      if (engine::GameObject* go = inside.get()) go->SetActive(true);
  }
}

void OpenDoor::OpenDoorRPC() {
  if (engine::Animation* a = _anim.get()) a->Play("DoorOpen");
  if (openClip && !_isOpen) engine::AudioSource::PlayClipAtPoint(world(), openClip, transform()->position());
  // The clip is for the eye only: the door itself slides out of the doorway, once.
  if (!_isOpen) transform()->set_position(transform()->position() + transform()->rotation() * _openOffset);
  _isOpen = true;
}

engine::Coroutine OpenDoor::ShowMessage() { return ShowMessagePanel(_message); }

void OpenDoor::Register(engine::TypeBuilder<OpenDoor>& t) {
  t.field<&OpenDoor::_anim>("_anim")
      .field<&OpenDoor::_isOpen>("_isClosed", engine::kDump)
      .field<&OpenDoor::_isBox>("_isBox")
      .field<&OpenDoor::_itemsInside>("_itemsInside")
      .field<&OpenDoor::_keyType>("_keyType")
      .field<&OpenDoor::_inventory>("_inventory", engine::kDump)
      .field<&OpenDoor::_message>("_message", engine::kDump)
      .field<&OpenDoor::_openOffset>("_openOffset")
      .field<&OpenDoor::openClip>("openClip")
      .field<&OpenDoor::openIcon>("openIcon")
      .method<&OpenDoor::Open>("Open")
      .rpc<&OpenDoor::OpenDoorRPC>("OpenDoorRPC", engine::RpcCaller::Anyone);
}

}  // namespace game
