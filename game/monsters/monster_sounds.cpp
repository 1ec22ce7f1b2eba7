/*
 * Turns the movement of the object's transform into sound. Each frame Update measures the ground
 * covered since the last one and keeps a smoothed speed; distance decides the footfalls, speed and
 * elapsed time the growls. Start copies strideLength into the stride counter, so a later change of
 * its value does not alter the spacing.
 */
#include "game/monsters/monster_sounds.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "platform/npc/monster_agent.h"

namespace game {

namespace {
constexpr float kSpeedSmoothing = 0.2f;  // share of a frame's speed in the running estimate
constexpr float kStepVolume = 0.7f;
}  // namespace

void MonsterSounds::Start() {
  if (!voice) voice = GetComponent<engine::AudioSource>();
  stride_.length = strideLength;
}

void MonsterSounds::Play(const engine::AudioClip* clip, float volume) {
  if (engine::AudioSource* v = voice.get(); v && clip) v->PlayOneShot(clip, volume);
}

void MonsterSounds::Bite() { Play(biteClip, 1.f); }

void MonsterSounds::Update() {
  const float dt = world().time().deltaTime;
  // Guards the division by dt below.
  if (dt <= 0.f) return;
  if (auto* agent = GetComponent<npc::MonsterAgent>(); agent && agent->dead()) return;
  const engine::Vector3 at = transform()->position();
  // The first frame has no earlier position to measure from, so it only records one.
  if (seen_) {
    engine::Vector3 d = at - last_;
    d.y = 0.f;
    // From rest at a steady 5 m/s the estimate reads 1, 1.8, 2.44, 2.95, 3.36, passing the default
    // growlSpeed of 3 on the fifth frame; a jump lasting one frame counts for only a fifth.
    speed_ += (d.magnitude() / dt - speed_) * kSpeedSmoothing;
  }
  seen_ = true;
  last_ = at;
  if (strideLength > 0.f && stride_.Advance(at)) Play(stepClip, kStepVolume);
  const double now = world().time().time;
  // lastGrowl_ starts far in the past, so the first growl does not wait out growlEvery.
  if (speed_ > growlSpeed && now - lastGrowl_ >= growlEvery) {
    lastGrowl_ = now;
    Play(growlClip, 1.f);
  }
}

void MonsterSounds::Register(engine::TypeBuilder<MonsterSounds>& t) {
  t.field<&MonsterSounds::voice>("voice")
      .field<&MonsterSounds::stepClip>("stepClip")
      .field<&MonsterSounds::growlClip>("growlClip")
      .field<&MonsterSounds::biteClip>("biteClip")
      .field<&MonsterSounds::strideLength>("strideLength")
      .field<&MonsterSounds::growlSpeed>("growlSpeed")
      .field<&MonsterSounds::growlEvery>("growlEvery")
      .method<&MonsterSounds::Bite>("Bite");
}

}  // namespace game
