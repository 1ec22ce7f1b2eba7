/*
 * Moves a trailing bar's own Image towards the target's fill each frame: up at once, but down only
 * after a hold and at a steady rate.
 */
#include "engine/ui/fill_trail.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace engine {

void FillTrail::Update() {
  Image* front = target.get();
  Image* self = GetComponent<Image>();
  if (!front || !self) return;
  float goal = front->fillAmount(), shown = self->fillAmount();
  if (goal >= shown) {
    self->set_fillAmount(goal);
    heldFor_ = 0.f;
  } else {
    // A new drop starts the hold again; a steady front lets the trail drain.
    if (goal < lastTarget_) heldFor_ = 0.f;
    float dt = world().time().deltaTime;
    heldFor_ += dt;
    // With the defaults, a drop from 1 to 0.5 waits 0.4 seconds, then drains in about 0.6; the max
    // stops it at the goal.
    if (heldFor_ > holdSeconds) self->set_fillAmount(std::max(goal, shown - drainPerSecond * dt));
  }
  lastTarget_ = goal;
}

void FillTrail::Register(TypeBuilder<FillTrail>& t) {
  t.field<&FillTrail::target>("target")
      .field<&FillTrail::holdSeconds>("holdSeconds")
      .field<&FillTrail::drainPerSecond>("drainPerSecond");
}

}  // namespace engine
