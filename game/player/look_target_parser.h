#pragma once
// Keeps its own object at the position of `Target` every frame.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Transform;
}

namespace game {

class LookTargetParser : public engine::Component {
 public:
  engine::Handle<engine::Transform> Target;

  void Update() override;

  static void Register(engine::TypeBuilder<LookTargetParser>& t);
};

}  // namespace game
