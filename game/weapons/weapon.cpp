/*
 * Carries out one use of the held item, chosen by its item name. The pistol hits within the call,
 * while the knife and battery store their target, clear isAbleToUse and land the hit later from a
 * coroutine, which looks at the target again. Damage goes out through HitMonster only after the
 * tag, wall and living-monster tests pass. SetHolder has to come before a use for walls to count,
 * and after a reload the rounds are read from the inventory's held slot.
 */
#include "game/weapons/weapon.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/ik_rig.h"
#include "engine/media/legacy_animation.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/player/custom_character_controller.h"
#include "game/weapons/monster_hits.h"
#include "net/network_view.h"

namespace game {

namespace {
constexpr float kStabLands = 1.1f;
constexpr float kStabRecovers = 1.1f;
constexpr float kReloadTakes = 2.f;
constexpr float kThrowLands = 1.1f;
constexpr const char* kRigHandTag = "RigHand";
// The level's walls, floors and doors: what stands between a holder and its target.
constexpr int kLevelLayers = 1 << 0;
}  // namespace

void Weapon::Awake() {
  Item::Awake();
  // Several objects can carry the tag, so the one whose parent's network view is ours is taken.
  // Without a match HandAnim stays unset and a stab lands without animation.
  for (engine::GameObject* go : world().FindGameObjectsWithTag(kRigHandTag)) {
    engine::Transform* parent = go->transform()->parent();
    auto* view = parent ? parent->gameObject()->GetComponent<net::NetworkView>() : nullptr;
    if (view && view->IsMine()) {
      HandAnim = go->GetComponent<engine::Animation>();
      break;
    }
  }
  isAbleToUse = true;
}

void Weapon::SetHolder(CustomCharacterController* player, engine::Rig* hand) {
  Player = player;
  Hand = hand;
}

void Weapon::SetAmmoLeftText(engine::Text* text) { AmmoLeftText = text; }

bool Weapon::Targets(const engine::GameObject& obj) const {
  // The match is exact, and with an empty list the weapon acts on nothing.
  return std::find(Tags.begin(), Tags.end(), obj.tag()) != Tags.end();
}

void Weapon::UseItem(engine::Transform* obj) {
  const std::string name = ItemTemplate ? ItemTemplate->ItemName : std::string();
  engine::GameObject* target = obj ? obj->gameObject() : nullptr;
  if (name == items::kPistol) {
    // Ammunition is tested before the target, so using an empty pistol on thin air still reloads,
    // while a loaded one used that way costs no round.
    if (Ammo <= 0) {
      StartCoroutine(Reload());
      return;
    }
    world().log().Info("shoot");
    if (target && Targets(*target) && !WallBetween(*target)) Shoot(*target);
    return;
  }
  if (!target || !isAbleToUse || !Targets(*target) || !MonsterOf(*target) || WallBetween(*target)) return;
  if (name == items::kBattery) {
    // Kept as a handle because the target may be destroyed during the 1.1 seconds before the hit
    // lands.
    _target = target;
    if (CustomCharacterController* p = Player.get())
      if (engine::Animator* a = p->anim.get()) a->SetTrigger("Throw");
    StartCoroutine(Throw());
    isAbleToUse = false;
  } else if (name == items::kKnife) {
    _target = target;
    if (engine::Animation* a = HandAnim.get()) a->Play();
    StartCoroutine(KnifeAttack());
    isAbleToUse = false;
  }
}

bool Weapon::WallBetween(engine::GameObject& target) const {
  CustomCharacterController* holder = Player.get();
  engine::Transform* eye = holder ? holder->mainCamera.get() : nullptr;
  // With no holder or camera there is no line to test, so nothing counts as blocked.
  if (!eye) return false;
  auto* body = target.GetComponent<engine::Collider>();
  // The collider's centre is preferred because an object's position may lie at its base, where the
  // floor could cut the line.
  engine::Vector3 aim = body ? body->bounds().center : target.transform()->position();
  auto hit = engine::Physics::Linecast(world(), eye->position(), aim, kLevelLayers);
  // A collider under the target or the holder is no wall, although both may have parts on the
  // level's layer.
  return hit && hit->transform && !hit->transform->IsChildOf(*target.transform()) &&
         !hit->transform->IsChildOf(*holder->transform());
}

void Weapon::Shoot(engine::GameObject& obj) {
  // A tagged object that is no monster (authoring slip) is not worth a round.
  if (!MonsterOf(obj)) return;
  // The round is spent before UpdateUI so that the text shows the new count: 6 becomes 5.
  --Ammo;
  HitMonster(obj, "pistol");
  UpdateUI();
  if (engine::ParticleSystem* p = Particles.get()) p->Play();
  if (engine::AudioSource* s = ShotSound.get()) s->Play();
}

engine::Coroutine Weapon::KnifeAttack() {
  co_await engine::WaitForSeconds(kStabLands);
  if (engine::GameObject* t = _target.get()) HitMonster(*t, "knife");
  // The second wait keeps the knife unavailable for 2.2 seconds in total, even if the target
  // vanished before the hit.
  co_await engine::WaitForSeconds(kStabRecovers);
  isAbleToUse = true;
}

engine::Coroutine Weapon::Reload() {
  ++_reloadsWaiting;
  co_await engine::WaitForSeconds(kReloadTakes);
  // Counted down before the early exit, so a reload that loads nothing is no longer reported as
  // waiting.
  --_reloadsWaiting;
  Inventory* inventory = InventoryManager.get();
  // Only an empty gun takes a clip: of several reloads waiting, the first loads it and the
  // others leave the inventory alone; with no ammunition left the gun stays empty.
  if (!inventory || Ammo > 0 || !inventory->FindItemByName(std::string(items::kAmmo))) co_return;
  inventory->FindAndConsumeItem(std::string(items::kAmmo), items::kRoundsPerLoad);
  // Consuming the clip comes first; the rounds are then read back from the held slot, which keeps
  // gun and slot in agreement.
  if (ItemSlot* slot = inventory->EquipedSlot.get()) Ammo = slot->AmmoInGun;
  UpdateUI();
}

engine::Coroutine Weapon::Throw() {
  if (engine::Rig* hand = Hand.get()) hand->weight = 0.f;
  co_await engine::WaitForSeconds(kThrowLands);
  Inventory* inventory = InventoryManager.get();
  if (inventory) {
    inventory->FindAndConsumeItem(std::string(items::kBattery), 1);
    // Puts this object away: it goes at the end of the frame, and with it this sequence.
    inventory->UnequipSlot();
  }
  // A slime that died meanwhile is left alone; the battery is spent all the same.
  if (engine::GameObject* t = _target.get(); t && MonsterOf(*t)) {
    HitMonster(*t, "battery");
    KillSlime(*t);
  }
}

void Weapon::UpdateUI() {
  engine::Text* text = AmmoLeftText.get();
  if (!text) return;
  const bool pistol = ItemTemplate && ItemTemplate->ItemName == items::kPistol;
  // The text's parent is hidden, which takes the whole display away rather than just the digits.
  if (!pistol) {
    if (engine::Transform* display = text->transform()->parent()) display->gameObject()->SetActive(false);
    return;
  }
  Inventory* inventory = InventoryManager.get();
  // Six rounds loaded and a count of 12 read "6/12"; without an inventory it is "6/0".
  text->text = std::to_string(Ammo) + "/" + (inventory ? inventory->CountItemByName(std::string(items::kAmmo)) : "0");
}

void Weapon::Register(engine::TypeBuilder<Weapon>& t) {
  t.base<Item>()
      .field<&Weapon::Player>("Player", engine::kDump)
      .field<&Weapon::Hand>("Hand", engine::kDump)
      .field<&Weapon::Damage>("Damage")
      .field<&Weapon::Ammo>("Ammo")
      .field<&Weapon::Delay>("Delay")
      .field<&Weapon::Tags>("Tags")
      .field<&Weapon::Particles>("Particles")
      .field<&Weapon::AmmoLeftText>("AmmoLeftText", engine::kDump)
      .field<&Weapon::isAbleToUse>("isAbleToUse", engine::kState)
      .field<&Weapon::_target>("_target", engine::kDump)
      .field<&Weapon::HandAnim>("HandAnim", engine::kDump)
      .field<&Weapon::ShotSound>("ShotSound");
}

}  // namespace game
