#pragma once
// What a character's presence asks of the things it meets, each implemented on their side
// (the stalker and the pages goal live in monsters/, which the presence does not know).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

/// Something with an "eyes" volume on a child object (the stalker): a character inside the
/// volume asks it for a sight test every physics step.
class SightWatcher {
 public:
  virtual ~SightWatcher() = default;
  virtual void checkSight() = 0;
  /// The same, asked by the character `seen` that is inside the volume.
  virtual void checkSightOf(engine::GameObject& seen) {
    (void)seen;
    checkSight();
  }
};

/// The level's pages goal, one a world: told of every page a character touches.
class PagesGoal {
 public:
  struct Statics {
    engine::Handle<engine::Component> instance;
  };
  virtual ~PagesGoal() = default;
  virtual void findPage() = 0;
  /// This world's pages goal (set by it when it wakes), or null.
  static PagesGoal* instance(engine::World& w) { return dynamic_cast<PagesGoal*>(w.Shared<Statics>().instance.get()); }
};

}  // namespace game
