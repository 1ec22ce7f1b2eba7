#pragma once
// Small level volumes: the roof's collision swap, the painting's joke after 30 seconds of a
// player lingering, the drop point, and a register of what is inside a volume.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
}

namespace game {

/// While a player is on the roof its hand-made collision replaces the original one.
class RoofColliderChanger : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _originalCollision, _handmadeCollision;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<RoofColliderChanger>& t);
};

/// A player who stays 30 seconds makes the painting play its joke for everybody.
/// (Scenes know it as "funpashalka".)
class PaintingJokeTrigger : public engine::Component {
 public:
  static constexpr float kWait = 30.f;
  /// The painting: the first active object tagged "Mission3".
  engine::Handle<engine::GameObject> kartina;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// Any player leaving cancels every pending joke.
  void OnTriggerExit(engine::Collider& other) override;
  /// Sends "playAnim" to every client.
  void FunPashalka();
  /// Every client: sets "isFun" on the painting's animator.
  void playAnim();
  static void Register(engine::TypeBuilder<PaintingJokeTrigger>& t);
};
/// The design's name for it, which scenes and templates also use.
using funpashalka = PaintingJokeTrigger;

/// The local player who walks in is moved to the drop point 6 seconds later, even if they left.
class BoxColliderT : public engine::Component {
 public:
  static constexpr float kDelay = 6.f;
  /// The local player who entered.
  engine::Handle<engine::GameObject> player;
  /// Where the player is put.
  engine::Vector3 dropPoint{65.f, -18.f, -167.f};

  void OnTriggerEnter(engine::Collider& other) override;
  /// Moves the remembered player to the drop point.
  void down();
  static void Register(engine::TypeBuilder<BoxColliderT>& t);
};

/// Keeps the objects whose colliders are inside its volume.
/// (Scenes know it as "CHECKCOLLIDERS".)
class CollidersInVolume : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> _check;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<CollidersInVolume>& t);
};
/// The design's name for it, which scenes and templates also use.
using CHECKCOLLIDERS = CollidersInVolume;

}  // namespace game
