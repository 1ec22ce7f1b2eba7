#include "game/level/dark_room_effect.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/post_process.h"
#include "game/common/preference_keys.h"
#include "game/level/level_common.h"

namespace game {

float* DarkRoomEffect::Value(Setting s) const {
  engine::PostProcessVolume* v = _effects.get();
  if (!v) return nullptr;
  return s == Setting::Radius ? &v->profile.ambientOcclusion.radius : &v->profile.vignette.intensity;
}

void DarkRoomEffect::Start() {
  if (float* r = Value(Setting::Radius)) *r = 0.f;
  else world().log().Warning(name() + ": no post-processing volume");
}

void DarkRoomEffect::OnTriggerEnter(engine::Collider& other) {
  if (!IsLocalPlayerCollider(other)) return;
  LogOncePerDevice(world(), prefs::kDarkroomEnter);
  StartCoroutine(OnEffect());
  StartCoroutine(OnEffect1());
}

void DarkRoomEffect::OnTriggerExit(engine::Collider& other) {
  if (!IsLocalPlayerCollider(other)) return;
  StartCoroutine(OffEffect());
  StartCoroutine(OffEffect1());
}

engine::Coroutine DarkRoomEffect::Ramp(Setting s, int steps, float change, float wait, float final) {
  // A wait ends on a frame, so steps shorter than a frame would stretch the ramp at a low frame
  // rate: each resume takes the steps that are due by now, and a ramp lasts its two seconds.
  const double start = world().time().time;
  for (int done = 0; done < steps;) {
    const int due = std::min(steps, static_cast<int>((world().time().time - start) / wait + 1e-3) + 1);
    for (; done < due; ++done)
      if (float* v = Value(s)) *v += change;  // read afresh: another ramp may move the same setting
    co_await engine::WaitForSeconds(wait);
  }
  if (float* v = Value(s); v && *v != final) *v = final;
}

engine::Coroutine DarkRoomEffect::OnEffect() { return Ramp(Setting::Radius, 100, 0.05f, 0.02f, 5.f); }
engine::Coroutine DarkRoomEffect::OnEffect1() { return Ramp(Setting::Vignette, 50, 0.015f, 0.04f, 0.75f); }
engine::Coroutine DarkRoomEffect::OffEffect() { return Ramp(Setting::Radius, 100, -0.05f, 0.02f, 0.f); }
engine::Coroutine DarkRoomEffect::OffEffect1() { return Ramp(Setting::Vignette, 50, -0.015f, 0.04f, 0.f); }

void DarkRoomEffect::Register(engine::TypeBuilder<DarkRoomEffect>& t) { t.field<&DarkRoomEffect::_effects>("_effects"); }

}  // namespace game
