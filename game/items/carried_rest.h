#pragma once
// Where a carried prop (the camera device, the flashlight) comes to rest once dropped. Each
// client lets it fall under its own physics, so the copies would lie apart; the client that
// dropped it tells every client, and those who join later, where it came to rest. A prop at
// rest is held still (kinematic) until it is taken, so a player brushing past it on one client
// does not push that client's copy away from the others'. Where the level lays it out, it lies
// on the floor below from the first frame: a player walking in while it fell would push only
// the copy of the client that had just come in.
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace game {

class CarriedRest : public engine::Component {
 public:
  /// Longest a dropped prop may fall and roll, seconds, before its place is sent anyway.
  float settleSeconds = 3.f;

  /// On the client that dropped the prop: once it lies still, sends "RestAt" to all, buffered
  /// (the room drops it with the level). A new drop restarts the wait.
  void Settle();
  /// Every client: the free prop goes to `position` and `rotation`, held still. Ignored while
  /// the prop is carried, and for a place that is not a finite point near the level.
  void RestAt(engine::Vector3 position, engine::Quaternion rotation);

  /// Lays the prop on the floor under where the level put it, held still; where no floor is
  /// found below, lets it settle under physics first.
  void Start() override;

  static void Register(engine::TypeBuilder<CarriedRest>& t);

 private:
  /// Waits until the prop lies still (or `settleSeconds`); then holds it still, or, when
  /// `tellEveryone`, sends its place to all.
  engine::Coroutine WaitForRest(bool tellEveryone);
  void HoldStill();
  /// Puts the prop on the first solid, unmoving thing below it and holds it still; false when
  /// there is none within reach.
  bool LayOnFloor();
  bool Free() const;
  engine::CoroutineRef settling_;
};

}  // namespace game
