#pragma once
// The stalker: wanders to random reachable points, looks about, notices a player through its
// "eyes" volume and a clear line of sight, runs to the player and kills it when it gets close
// along its path; after a kill it pauses and takes a new target. Every client runs its own
// stalker; nothing of it goes over the network.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/monsters/stride.h"
#include "game/player/presence_reactions.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class monster : public engine::Component, public SightWatcher {
 public:
  /// The current target: the nearest living, active "Player" (characters arrive over the
  /// network after the level, leave, die and revive), kept once seen while it hunts it.
  engine::Handle<engine::GameObject> player;
  std::vector<const engine::AudioClip*> footsounds;
  /// Where the sight line starts.
  engine::Handle<engine::Transform> eyes;
  engine::Handle<engine::AudioSource> growl;
  /// Shown in place of the victim's camera after a kill.
  engine::Handle<engine::GameObject> deathCam;
  engine::Handle<engine::NavMeshAgent> nav;
  engine::Handle<engine::AudioSource> sound;
  engine::Handle<engine::Animator> anim;
  /// "idle", "walk", "search", "chase", "hunt" or "kill".
  std::string state = "idle";
  bool alive = true;
  /// Seconds left of the "search" look-about.
  float wait = 0.f;
  /// The next wander point is picked around the target.
  bool highAlert = false;
  /// Wander radius, metres.
  float alertness = 20.f;

  /// The sight test, run by a player's presence trigger while it stays in the eyes volume.
  void checkSight() override;
  /// Off the trail it takes the character it sees in its eyes, even when another is nearer
  /// (that one may be behind a wall or on the floor below); then the sight test as above.
  void checkSightOf(engine::GameObject& seen) override;
  /// Plays footstep clip `num` (animation events of the walk cycle).
  void footstep(int num);
  /// Kills the stalker for good (all pages found).
  void death();
  void reset();
  void Inst();
  void idlesearch();

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<monster>& t);

 private:
  /// Keeps `player` on the character it hunts, or on the nearest one it can hunt.
  void KeepTarget();
  /// Whether a line from the eyes to `target` first meets one of its body's colliders.
  bool InSight(engine::GameObject& target);
  /// One footstep every stride of the ground covered (the walk cycle has no step events).
  void Steps();
  void PickWanderPoint();
  void ChaseStep();
  void KillAttempt(engine::GameObject& target);

  Stride stride_;
};

}  // namespace game
