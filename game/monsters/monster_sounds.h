#pragma once
// A monster heard at its distance: a footfall every stride of the ground it covers, a growl now
// and then while it hunts (moves faster than it wanders), and a snap when it bites. Every
// client's copy makes its own sounds from how its copy moves; nothing goes over the network.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"
#include "game/monsters/stride.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class MonsterSounds : public engine::Component {
 public:
  /// The monster's own positioned source.
  engine::Handle<engine::AudioSource> voice;
  const engine::AudioClip* stepClip = nullptr;
  const engine::AudioClip* growlClip = nullptr;
  const engine::AudioClip* biteClip = nullptr;
  /// Metres between two footfalls (no steps when 0).
  float strideLength = 0.6f;
  /// Speed, m/s, above which it is hunting and growls.
  float growlSpeed = 3.f;
  /// Seconds between two growls while it hunts.
  float growlEvery = 4.f;

  /// The snap of a bite, from where the monster stands.
  void Bite();

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<MonsterSounds>& t);

 private:
  void Play(const engine::AudioClip* clip, float volume);

  Stride stride_;
  engine::Vector3 last_{};
  bool seen_ = false;
  float speed_ = 0.f;
  double lastGrowl_ = -1e9;
};

}  // namespace game
