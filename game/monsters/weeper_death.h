#pragma once
// The ghost's death by light: "Burn" on every client plays the particles, and three seconds
// later each client removes its copy.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class WeeperDeath : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> Particles;

  /// Sends "Burn" to every client, this one at once.
  void Die();
  void Burn();
  /// Removes this client's copy of the ghost.
  void Destroy();
  static void Register(engine::TypeBuilder<WeeperDeath>& t);
};

/// The slime's electrocution: "Burn" on every client runs the particles for three seconds.
class SlimeDeath : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> Particles;

  void Die();
  void Burn();
  static void Register(engine::TypeBuilder<SlimeDeath>& t);

 private:
  engine::Coroutine Electro();
  engine::CoroutineRef _shock;
};

}  // namespace game
