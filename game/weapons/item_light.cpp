#include "game/weapons/item_light.h"

#include "engine/core/world.h"
#include "engine/media/legacy_animation.h"
#include "engine/media/light.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/slider.h"
#include "game/common/message_panel.h"
#include "game/monsters/hittable_monster.h"
#include "game/items/inventory.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "net/network_view.h"

namespace game {

namespace {
constexpr float kSecondOfLight = 1.f;
constexpr float kGhostRecovers = 10.f;
constexpr const char* kNeedLighterTag = "NeedLighterMessage";
constexpr const char* kGhostTag = "Ghost";
}  // namespace

void ItemLight::Awake() {
  Item::Awake();
  _isFiring = false;
  _message = world().FindWithTag(kNeedLighterTag);
}

void ItemLight::SetTimeLeftSlider(engine::Slider* slider) { TimeLeftSlider = slider; }

void ItemLight::ShowSeconds() {
  if (engine::Slider* s = TimeLeftSlider.get()) s->set_value(static_cast<float>(TimeLeft));
}

void ItemLight::UseItem(engine::Transform*) {
  const std::string name = ItemTemplate ? ItemTemplate->ItemName : std::string();
  if (engine::Slider* s = TimeLeftSlider.get()) {
    if (auto full = items::LampSeconds(name)) s->set_maxValue(static_cast<float>(*full));
    s->set_value(static_cast<float>(TimeLeft));
  }
  net::Call<&ItemLight::TurnAnim>(*this, net::RemoteTarget::All);
  Inventory* inventory = InventoryManager.get();
  if (name == items::kTorch && !(inventory && inventory->FindItemByName(std::string(items::kLighter)))) {
    NeedLighter();
    return;
  }
  // Buffered, with the going out below: a player who joins later sees the lamp as it is.
  net::Call<&ItemLight::TurnOn>(*this, net::RemoteTarget::AllBuffered);
  // A lamp lit again while it burns keeps one clock, not two.
  StopCoroutine(_burning);
  _burning = {};
  _isFiring = true;
  // A lamp that goes out at once ends its sequence inside this call (and a flashlight may have
  // relit itself from a battery there): only a sequence still running is this lamp's clock.
  if (engine::CoroutineRef burning = StartCoroutine(Firing())) _burning = burning;
}

engine::Coroutine ItemLight::Firing() {
  for (;;) {
    if (CheckTimeLeft()) co_return;
    co_await engine::WaitForSeconds(kSecondOfLight);
    --TimeLeft;
    ShowSeconds();
  }
}

bool ItemLight::CheckTimeLeft() {
  if (TimeLeft > 0) return false;
  // Only the burning stops: a ghost hit just before keeps its way back to full health.
  StopCoroutine(_burning);
  _burning = {};
  net::Call<&ItemLight::TurnOff>(*this, net::RemoteTarget::AllBuffered);
  // Out before anything relights it, so a flashlight without a battery reads as dark.
  _isFiring = false;
  const std::string name = ItemTemplate ? ItemTemplate->ItemName : std::string();
  Inventory* inventory = InventoryManager.get();
  if (!inventory) return true;
  if (name == items::kTorch || name == items::kOilLamp || name == items::kLighter)
    inventory->DestroyEquipedItem();
  else if (name == items::kFlashLight)
    inventory->FindAndConsumeItem(std::string(items::kBattery), 1, *items::LampSeconds(items::kFlashLight));
  return true;
}

void ItemLight::TurnAnim() {
  if (engine::Animation* a = Anim.get()) a->Play();
}

void ItemLight::TurnOn() {
  if (engine::ParticleSystem* fire = Fire.get()) {
    fire->Play();
    if (engine::ParticleSystem* smoke = Smoke.get()) smoke->Play();
  }
  if (engine::Light* light = LightObject.get()) light->gameObject()->SetActive(true);
}

void ItemLight::TurnOff() {
  if (engine::Light* light = LightObject.get()) light->gameObject()->SetActive(false);
  if (engine::ParticleSystem* fire = Fire.get()) {
    fire->Stop();
    if (engine::ParticleSystem* smoke = Smoke.get()) smoke->Stop();
  }
}

// The panel runs its own showing, so a torch put away at once does not leave it half shown.
void ItemLight::NeedLighter() { StartMessagePanel(_message, *this); }

void ItemLight::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kGhostTag)) return;
  world().log().Info("ENTERED GHOST");
  if (TimeLeft <= 0 || !_isFiring) return;
  auto* ghost = other.GetComponent<HittableMonster>();
  if (!ghost) ghost = other.GetComponentInParent<HittableMonster>();
  if (!ghost) return;
  world().log().Info("ENTERED GHOST 1");
  ghost->DamageRPC("torch");
  StartCoroutine(GhostRevive(ghost));
}

engine::Coroutine ItemLight::GhostRevive(engine::Handle<HittableMonster> ghost) {
  co_await engine::WaitForSeconds(kGhostRecovers);
  if (HittableMonster* g = ghost.get(); g && g->CurrentHealth > 0) g->DamageRPC("rest");
}

void ItemLight::Register(engine::TypeBuilder<ItemLight>& t) {
  t.base<Item>()
      .field<&ItemLight::TimeLeft>("TimeLeft")
      .field<&ItemLight::Fire>("Fire")
      .field<&ItemLight::Smoke>("Smoke")
      .field<&ItemLight::LightObject>("LightObject")
      .field<&ItemLight::TimeLeftSlider>("TimeLeftSlider", engine::kDump)
      .field<&ItemLight::Anim>("Anim")
      .field<&ItemLight::_message>("_message", engine::kDump)
      .field<&ItemLight::_isFiring>("IsFiring", engine::kState)
      .method<&ItemLight::CheckTimeLeft>("CheckTimeLeft")
      .rpc<&ItemLight::TurnAnim>("TurnAnim", engine::RpcCaller::Owner)
      .rpc<&ItemLight::TurnOn>("TurnOn", engine::RpcCaller::Owner)
      .rpc<&ItemLight::TurnOff>("TurnOff", engine::RpcCaller::Owner);
}

}  // namespace game
