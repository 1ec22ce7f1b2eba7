#pragma once
// Taps on colliders: when the primary pointer goes down and no UI element took it, the first
// collider on the main camera's ray gets OnMouseDown on its object's components.
#include "engine/core/world_system.h"

namespace engine {

class World;

class ColliderTapSystem : public WorldSystem {
 public:
  explicit ColliderTapSystem(World& world) : world_(world) {}
  /// After the UI pointer router (-100), which records what it took.
  int order() const override { return 10; }
  void OnFrameStart() override;

 private:
  World& world_;
};

}  // namespace engine
