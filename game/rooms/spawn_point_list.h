#pragma once
// What SpawnManager and the four SpawnGameManager types share: a list of points set in content
// and a per-world `Instance` of each type, registered when enabled unless a live one exists.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

template <class Self> class SpawnPointList : public engine::Component {
 public:
  struct Statics {
    engine::Handle<Self> Instance;
  };
  /// The registered instance in `w`, or null (one left from an unloaded scene reads as null).
  static Self* Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

  /// The points, set in content.
  std::vector<engine::Handle<engine::Transform>> spawnPoints;

  void OnEnable() override {
    auto& s = world().template Shared<Statics>();
    if (!s.Instance) s.Instance = static_cast<Self*>(this);
  }

  /// The point at `index`, or null when the index is outside the list or the point is gone.
  engine::Transform* Point(int index) const {
    if (index < 0 || index >= static_cast<int>(spawnPoints.size())) return nullptr;
    return spawnPoints[static_cast<std::size_t>(index)].get();
  }
  int count() const { return static_cast<int>(spawnPoints.size()); }

  template <class B> static void RegisterPoints(B& t) { t.template field<&SpawnPointList::spawnPoints>("spawnPoints"); }
};

}  // namespace game
