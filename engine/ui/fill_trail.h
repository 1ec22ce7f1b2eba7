#pragma once
// A bar that trails another: it sits behind a filled image (a health bar) in a paler colour.
// When the bar in front drops, this one holds for a moment and then drains down to it, so the
// player sees what was just lost go; when the front rises, this one rises with it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

class Image;

class FillTrail : public Component {
 public:
  /// The bar followed.
  Handle<Image> target;
  /// Seconds the trail holds after a drop before it drains.
  float holdSeconds = 0.4f;
  /// How fast it drains, in whole bars per second.
  float drainPerSecond = 0.8f;

  /// Follows the target in game time: a paused game's bar holds.
  void Update() override;

  static void Register(TypeBuilder<FillTrail>& t);

 private:
  float heldFor_ = 0.f;
  float lastTarget_ = -1.f;
};

}  // namespace engine
