/*
 * Poses one transform each frame from sines of a shared cycle. Start records the rest pose, and
 * Update builds every new pose from that record rather than from the last frame, so errors do not
 * add up. Two eased weights, gait_ and tilt_, blend the motion in and out.
 */
#include "engine/render/sway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"

namespace engine {

void Sway::Start() {
  Transform* t = transform();
  basePosition_ = t->localPosition();
  baseRotation_ = t->localRotation();
  baseScale_ = t->localScale();
  cycle_ = phase;
}

void Sway::Update() {
  float dt = world().time().deltaTime;
  // Looked up again whenever objects change parent or components come or go: a held item's
  // parts follow whichever hand holds it now.
  if (animatorSeen_ != world().structureVersion()) {
    // A search that finds nothing is remembered too, so a part without an animator climbs the
    // hierarchy only once per structure change.
    animator_ = gameObject()->GetComponentInParent<Animator>();
    animatorSeen_ = world().structureVersion();
  }
  const Animator* anim = animator_;
  float target = 1;
  // Goes up to 2, though the swing stops growing at 1: a float of 6 with driverFull 4 gives 1.5,
  // which is full swing at one and a half times the cadence.
  if (!driver.empty()) target = anim && driverFull > 0 ? std::clamp(anim->GetFloat(driver) / driverFull, 0.f, 2.f) : 0.f;
  // Eased, so a character that stops lets its limbs settle instead of freezing mid-stride.
  gait_ += (target - gait_) * std::min(dt * 8.f, 1.f);
  cycle_ = std::fmod(cycle_ + dt * rate * (driver.empty() ? 1.f : gait_), 1.f);
  bool tilted = !tiltWhen.empty() && anim && anim->GetBool(tiltWhen);
  tilt_ += ((tilted ? 1.f : 0.f) - tilt_) * std::min(dt * 6.f, 1.f);

  float amount = std::min(gait_, 1.f);
  float s = std::sin(cycle_ * 6.2831853f);
  Transform* t = transform();
  Quaternion q = baseRotation_;
  if (tiltDegrees != 0 && tilt_ > 0.001f) q = q * Quaternion::AngleAxis(tiltDegrees * tilt_, tiltAxis);
  // Multiplied after the tilt, so the swing's axis leans over with the tilted part.
  if (degrees != 0) q = q * Quaternion::AngleAxis(degrees * amount * s, axis);
  t->set_localRotation(q);
  if (bob != Vector3{0, 0, 0}) t->set_localPosition(basePosition_ + bob * (amount * std::sin(cycle_ * 12.566371f)));
  if (pulse != 0) t->set_localScale(baseScale_ * (1.f + pulse * amount * s));
}

void Sway::Register(TypeBuilder<Sway>& t) {
  t.field<&Sway::axis>("axis")
      .field<&Sway::degrees>("degrees")
      .field<&Sway::rate>("rate")
      .field<&Sway::phase>("phase")
      .field<&Sway::bob>("bob")
      .field<&Sway::pulse>("pulse")
      .field<&Sway::driver>("driver")
      .field<&Sway::driverFull>("driverFull")
      .field<&Sway::tiltWhen>("tiltWhen")
      .field<&Sway::tiltAxis>("tiltAxis")
      .field<&Sway::tiltDegrees>("tiltDegrees");
}

}  // namespace engine
