#pragma once
// Keeps a monster's health in step with its owner's copy: the owner streams it, the others
// take the difference as damage (so the hit and death reactions play) or are raised to it.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace game {

class DamageMonsterSync : public engine::Component, public net::StreamCallback {
 public:
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;
  static void Register(engine::TypeBuilder<DamageMonsterSync>&) {}
};

}  // namespace game
