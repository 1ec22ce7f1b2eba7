#pragma once
// A returning player's bag with an unlit torch in its first slot, set before the level starts.
#include "engine/core/world.h"

namespace gametest {

inline void PutTorchInBag(engine::World& w) {
  auto& p = w.prefs();
  p.SetInt("SlotItemID0", 6);
  p.SetInt("SlotAmount0", 1);
  p.SetInt("SlotTimeLeft0", 600);
}

}  // namespace gametest
