#pragma once
// The level's health bar: the fill of its image follows the local character's health.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Image;
}
namespace npc {
class PlayerHealth;
}

namespace game {

class HealthParser : public engine::Component {
 public:
  /// The local character's health, found when needed.
  engine::Handle<npc::PlayerHealth> _healths;
  engine::Handle<engine::Image> _healthsUI;

  void FixedUpdate() override;
  static void Register(engine::TypeBuilder<HealthParser>& t);
};

}  // namespace game
