#pragma once
// The selected UI object of a world (the text field being typed into, the last pressed control).
#include "engine/core/object.h"

namespace engine {

class GameObject;
class World;

struct UiSelection {
  Handle<GameObject> selected;

  /// Moves the selection, telling the old object's UI components they lost it and the new
  /// one's they got it. Null clears it.
  static void Set(World& world, GameObject* go);
  static GameObject* Get(World& world);
};

}  // namespace engine
