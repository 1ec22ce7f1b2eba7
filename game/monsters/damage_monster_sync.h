#pragma once
// Keeps a monster's health in step with its owner's copy: the owner streams it, the others
// take the difference as damage (so the hit and death reactions play) or are raised to it.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace game {

class DamageMonsterSync : public engine::Component, public net::StreamCallback {
 public:
  /// Longest a copy waits for its owner to catch up with a damage call (seconds): the owner's
  /// streams sent before the call reached it are stale for that long at most.
  static constexpr double kCatchUpSeconds = 1.5;

  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<DamageMonsterSync>&) {}

 private:
  int callsSeen_ = 0;
  /// Until then (world time), values differing from this copy's are the owner's stale ones.
  double catchUpUntil_ = -1.0;
};

}  // namespace game
