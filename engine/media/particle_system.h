#pragma once
// A particle effect: plays for its duration in game time (or until stopped when looping).
#include "engine/core/reflection.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  /// Seconds one cycle lasts.
  float duration = 1.f;
  bool loop = false;
  bool playOnAwake = false;

  /// Starts (or restarts) the effect and, when `withChildren`, the effects under it.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  bool isPlaying() const;
  bool isStopped() const { return !isPlaying(); }
  /// How many times Play started it.
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override { playing_ = false; }
  static void Register(TypeBuilder<ParticleSystem>& t);

 private:
  bool playing_ = false;
  double until_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
