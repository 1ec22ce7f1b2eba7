#pragma once
// A held lamp (torch, oil lamp, flashlight, lighter): it burns one second at a time while held,
// shows its seconds on the panel's slider, goes out at 0 (used up, or relit from a battery for
// the flashlight), needs a lighter in the inventory when it is a torch, and hurts the ghost that
// enters its light. Burning is decided on the holder's client; the flame and the light are shown
// on every client by remote calls.
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/common/light_access.h"
#include "game/items/held_parts.h"
#include "game/items/item.h"

namespace engine {
class Animation;
class Collider;
class Light;
class ParticleSystem;
class Slider;
}  // namespace engine

namespace game {

class HittableMonster;

class ItemLight : public Item, public HeldLamp, public FiringLight {
 public:
  /// Seconds of light left; copied from and back to the held slot by the panel.
  int TimeLeft = 0;
  /// Flame effect (torch, oil lamp, lighter); unset for a flashlight.
  engine::Handle<engine::ParticleSystem> Fire;
  /// Smoke effect; used only with a flame.
  engine::Handle<engine::ParticleSystem> Smoke;
  /// The light; its scene object is switched on and off.
  engine::Handle<engine::Light> LightObject;
  /// The panel's time-left bar, given by the panel while held.
  engine::Handle<engine::Slider> TimeLeftSlider;
  /// Played on every client when the lamp is used; may be unset.
  engine::Handle<engine::Animation> Anim;
  /// The panel telling the player a lighter is needed (tag "NeedLighterMessage"), found at creation.
  engine::Handle<engine::GameObject> _message;

  /// Lights the lamp: the slider shows its seconds, a torch without a lighter shows the message
  /// instead, anything else burns from now on.
  void UseItem(engine::Transform* obj = nullptr) override;
  /// The lamp burns (only ever true on the holder's client). A lamp that went out never does.
  bool IsFiring() const override { return _isFiring; }

  // Remote calls, to every client.
  /// Plays `Anim`'s default clip.
  void TurnAnim();
  /// Flame and smoke on, light on.
  void TurnOn();
  /// Light off, flame and smoke off.
  void TurnOff();

  /// The burn-out test after every second of burning: at 0 seconds the lamp goes out and is
  /// used up (torch, oil lamp, lighter) or takes a battery (flashlight). True when it went out.
  bool CheckTimeLeft();

  // HeldLamp
  int GetTimeLeft() const override { return TimeLeft; }
  void SetTimeLeft(int seconds) override { TimeLeft = seconds; }
  void SetTimeLeftSlider(engine::Slider* slider) override;

  void Awake() override;
  /// The ghost test: a ghost entering the lamp's own trigger volume while it burns is hurt
  /// ("torch") and recovers ten seconds later.
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<ItemLight>& t);

 private:
  /// One second of burning after another until the lamp goes out.
  engine::Coroutine Firing();
  /// Shows the need-lighter message panel.
  void NeedLighter();
  /// Ten seconds after a hit, a ghost that still lives is back at full health.
  engine::Coroutine GhostRevive(engine::Handle<HittableMonster> ghost);
  void ShowSeconds();

  bool _isFiring = false;
  engine::CoroutineRef _burning;
};

}  // namespace game
