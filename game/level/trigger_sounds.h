#pragma once
// One-shot sound volumes: the first time the first-person body ("_FPSPlayer") walks through,
// they switch their collider off and play a sound (and, for TriggerAnimSound, an animation).
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioClip;
}

namespace game {

/// The name of the first-person body's collider object that fires these volumes.
inline constexpr const char* kFirstPersonBody = "_FPSPlayer";

class TriggerSound : public engine::Component {
 public:
  const engine::AudioClip* m_Sound = nullptr;

  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<TriggerSound>& t);
};

class TriggerAnimSound : public engine::Component {
 public:
  const engine::AudioClip* m_Sound = nullptr;

  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<TriggerAnimSound>& t);
};

}  // namespace game
