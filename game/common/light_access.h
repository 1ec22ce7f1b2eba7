#pragma once
// What the monsters need of a light item: whether it burns right now. The light items
// implement this next to their own operations.
namespace game {

/// A light item (torch, oil lamp, flashlight).
class FiringLight {
 public:
  virtual ~FiringLight() = default;
  /// Whether the light is lit.
  virtual bool IsFiring() const = 0;
};

}  // namespace game
