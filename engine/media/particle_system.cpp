/*
 * Decides whether an effect counts as playing from a flag and an end time in game time, with no
 * update step. Play sets both, Stop clears the flag, and isPlaying compares the clock on demand.
 */
#include "engine/media/particle_system.h"

#include "engine/core/world.h"

namespace engine {

void ParticleSystem::Play(bool withChildren) {
  if (withChildren)
    for (auto* p : GetComponentsInChildren<ParticleSystem>())
      if (p != this) p->Play(false);
  // Checked after the children, so a disabled component still passes the call on to them.
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  until_ = world().time().time + duration;
  ++playCount_;
}

void ParticleSystem::Stop(bool withChildren) {
  if (withChildren)
    for (auto* p : GetComponentsInChildren<ParticleSystem>(true))
      if (p != this) p->Stop(false);
  playing_ = false;
}

// A one-shot that has run out keeps playing_ set; the clock alone makes this false.
bool ParticleSystem::isPlaying() const { return playing_ && (loop || world().time().time < until_); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

// The setters of isPlaying and playCount are empty, so writing them changes nothing.
void ParticleSystem::Register(TypeBuilder<ParticleSystem>& t) {
  t.field<&ParticleSystem::duration>("duration")
      .field<&ParticleSystem::loop>("loop")
      .field<&ParticleSystem::playOnAwake>("playOnAwake")
      .property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); }, [](ParticleSystem&, bool) {},
                      kState)
      .property<int>("playCount", [](const ParticleSystem& p) { return p.playCount(); }, [](ParticleSystem&, int) {},
                     kState);
}

}  // namespace engine
