/*
 * Plays a sound, and in one variant an animation, when the first-person body enters a volume. Both
 * handlers go through FiresOnce first, which filters by the collider's name and switches off the
 * volume's own collider, so the effects follow only from an accepted entry.
 */
#include "game/level/trigger_sounds.h"

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/legacy_animation.h"
#include "engine/physics/collider.h"

namespace game {

namespace {
/// Whether `other` is the first-person body; if so the volume is spent from now on.
bool FiresOnce(engine::Component& self, engine::Collider& other) {
  if (other.name() != kFirstPersonBody) return false;
  // This happens before the caller looks at its clip, so a volume without a sound is used up too.
  if (auto* own = self.GetComponent<engine::Collider>()) own->set_enabled(false);
  return true;
}
}  // namespace

void TriggerSound::OnTriggerEnter(engine::Collider& other) {
  if (!FiresOnce(*this, other)) return;
  if (m_Sound) engine::AudioSource::PlayClipAtPoint(world(), m_Sound, transform()->position());
}

void TriggerSound::Register(engine::TypeBuilder<TriggerSound>& t) { t.field<&TriggerSound::m_Sound>("m_Sound"); }

void TriggerAnimSound::OnTriggerEnter(engine::Collider& other) {
  if (!FiresOnce(*this, other)) return;
  // The animation does not depend on the clip: without m_Sound it still plays, and the error below
  // is logged.
  if (auto* anim = GetComponent<engine::Animation>()) anim->Play();
  if (m_Sound) engine::AudioSource::PlayClipAtPoint(world(), m_Sound, transform()->position());
  else world().log().Error("TriggerAnimSound: Sound not specified for - " + name());
}

void TriggerAnimSound::Register(engine::TypeBuilder<TriggerAnimSound>& t) {
  t.field<&TriggerAnimSound::m_Sound>("m_Sound");
}

}  // namespace game
