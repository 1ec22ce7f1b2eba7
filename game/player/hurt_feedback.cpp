/*
 * Turns drops in the owner's health into a flash, a hit sound and a low-health heartbeat. Each
 * Update compares the health with the value kept from the last one, fades the flash and writes the
 * result into the volume's weight, vignette and tint.
 */
#include "game/player/hurt_feedback.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/post_process.h"
#include "net/network_view.h"
#include "platform/npc/player_health.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.5f;
const engine::Color kHurtRed{0.75f, 0.02f, 0.02f, 1};
}  // namespace

void HurtFeedback::Update() {
  engine::PostProcessVolume* v = volume.get();
  const auto* view = GetComponentInParent<net::NetworkView>();
  const auto* health = GetComponentInParent<npc::PlayerHealth>();
  if (!v || !health || (view && !view->IsMine())) {
    if (v) v->weight = 0;
    return;
  }
  float dt = world().time().deltaTime;
  int now = health->CurrentHealth;
  // The initial -1 keeps the first reading from counting as a hit.
  if (lastHealth_ >= 0 && now < lastHealth_) {
    flash_ = 1;
    if (source && hitClip) source->PlayOneShot(hitClip);
  }
  lastHealth_ = now;
  flash_ = std::max(flash_ - dt / kFlashSeconds, 0.f);

  bool low = now > 0 && now <= lowHealth;
  sinceBeat_ += dt;
  // The heart quickens as health runs out: once a second at the threshold, 0.6 s near death.
  float beat = 0.6f + 0.4f * static_cast<float>(now) / static_cast<float>(std::max(lowHealth, 1));
  // With lowHealth 30, health 15 gives a beat every 0.8 s. The timer also runs while health is
  // fine, so the first beat usually sounds at once.
  if (low && sinceBeat_ >= beat) {
    sinceBeat_ = 0;
    if (source && heartbeatClip) source->PlayOneShot(heartbeatClip, 0.8f);
  }
  // A full flash at low health gives 0.95, so the edge stays below 1.
  float edge = 0.6f * flash_ + (low ? 0.35f : 0.f);
  v->weight = flash_ > 0 || low ? 1.f : 0.f;
  v->profile.vignette.intensity = edge;
  v->profile.screenTint.color = kHurtRed;
  v->profile.screenTint.intensity = 0.45f * flash_ + (low ? 0.08f : 0.f);
}

void HurtFeedback::Register(engine::TypeBuilder<HurtFeedback>& t) {
  t.field<&HurtFeedback::volume>("volume")
      .field<&HurtFeedback::source>("source")
      .field<&HurtFeedback::hitClip>("hitClip")
      .field<&HurtFeedback::heartbeatClip>("heartbeatClip")
      .field<&HurtFeedback::lowHealth>("lowHealth");
}

}  // namespace game
