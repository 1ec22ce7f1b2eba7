#pragma once
// The NPC package's monster: its health, its own damage operation and the hit and death
// reactions. The brain (MonsterBrain) moves it. What the game's weapons do to it is the game's
// (game/monsters/damage_table.h): the game registers its subclass under this component's name.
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
  /// Full health; what Restore gives back.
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
  /// Back to full health; a dead monster stays dead (logged once, as damage to it is).
  void Restore();
  /// The owner's delayed removal of the dead body.
  void RemoveBody();
  /// Lays a dead monster's body down where it stands: nothing moves it any more (its navigation
  /// agent is switched off) and it sinks `sink` metres below where it died, once, however often
  /// this is called (the deepest sink asked for counts). Other clients' copies follow the
  /// owner's still body through the pose stream. A living monster is left alone.
  void LayDown(float sink);

  void Awake() override;
  /// The package's fields and methods, for the type the game registers under "MonsterAgent"
  /// (platform/npc/monster_agent_fields.h).
  template <class T> static void RegisterFields(engine::TypeBuilder<T>& t);

 protected:
  /// Logs `text` the first time this monster meets fault `bit` (bits from 8 up are a subclass's).
  void WarnOnce(unsigned bit, const std::string& text);

 private:
  void Die();

  bool dead_ = false;
  float sunk_ = 0.f;
  int hits_ = 0;
  unsigned warned_ = 0;
};

}  // namespace npc
