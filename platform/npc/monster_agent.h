#pragma once
// The NPC package's monster: its health, its own damage operation and the hit and death
// reactions. The brain (MonsterBrain) moves it; the game's weapons reach it through DamageRPC,
// which every client applies to its own copy.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace npc {

/// Who dealt a hit; the game's weapons always pass Player.
enum class AttackerKind { Player = 0, Npc = 1, Environment = 2 };

class MonsterAgent : public engine::Component {
 public:
  /// Full health; what "rest" restores.
  static constexpr int kFullHealth = 100;

  /// Health left; at or below zero the monster is dead.
  int CurrentHealth = kFullHealth;
  /// Seconds after death before the owner removes the body for everyone.
  float removeBodyAfter = 4.f;
  /// Metres the body sinks into the floor when the monster dies (content sets it per kind).
  float deathSink = 0.f;
  /// The monster's animator (the object's own when unset): trigger "Hit", bool "Dead", state "Death".
  engine::Handle<engine::Animator> anim;

  /// The package's damage operation. A negative amount or a dead monster is ignored (logged
  /// once per monster); a hit that takes health to zero kills it.
  void Damage(int amount, AttackerKind kind, engine::Transform* attacker, int ragdollForce, bool critical);
  bool dead() const { return dead_; }
  /// Hits taken since creation (a test and a dump read it).
  int hitsTaken() const { return hits_; }
  /// The game's damage calls received (every client gets each one), so the health stream can
  /// tell its owner has not seen the latest yet.
  int callsReceived() const { return calls_; }

  /// The game's damage entry point: sends the weapon word's remote call to every client,
  /// this one at once. Unknown words do nothing (logged once).
  void DamageRPC(std::string type);
  // The receiving ends of DamageRPC's calls.
  void PistolDamage();
  void KnifeDamage();
  void BatteryDamage();
  void TorchDamage();
  void RestoreDamage();
  /// The owner's delayed removal of the dead body.
  void RemoveBody();
  /// Lays a dead monster's body down where it stands: nothing moves it any more (its navigation
  /// agent is switched off) and it sinks `sink` metres below where it died, once, however often
  /// this is called (the deepest sink asked for counts). Other clients' copies follow the
  /// owner's still body through the pose stream. A living monster is left alone.
  void LayDown(float sink);

  void Awake() override;
  static void Register(engine::TypeBuilder<MonsterAgent>& t);

 private:
  void Die();
  void ApplyGameDamage(int amount);
  /// Logs `text` the first time this monster meets fault `bit`.
  void WarnOnce(unsigned bit, const std::string& text);

  bool dead_ = false;
  float sunk_ = 0.f;
  int hits_ = 0;
  int calls_ = 0;
  unsigned warned_ = 0;
};

}  // namespace npc
