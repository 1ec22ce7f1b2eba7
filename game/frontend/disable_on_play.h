#pragma once
#include "engine/core/component.h"

namespace game {

/// Hides its own object before the first frame (objects visible only while editing a scene).
class DisableOnPlay : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
