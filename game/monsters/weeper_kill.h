#pragma once
// A light item's reach: a ghost entering it while the light burns dies.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class WeeperKill : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<WeeperKill>&) {}
};

}  // namespace game
