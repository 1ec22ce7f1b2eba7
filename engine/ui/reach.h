#pragma once
// Whether a player can press the controls on screen: a control that another element covers
// at its centre looks pressable but sends the press elsewhere.
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class GameObject;
class World;

/// A control whose centre press goes to something else (or to nothing).
struct CoveredControl {
  std::string control;  // the control's path from its root
  std::string cover;    // the path of what takes the press there; empty when nothing does
  Vector2 centre;       // where the press was tried, in screen pixels
};

/// The path of `go` from its root, as "Canvas/Panel/Button".
std::string PathOf(const GameObject& go);
/// Every interactable control on screen (active, its canvas shown, its groups letting
/// pointers through) whose centre press is not taken by the control itself.
std::vector<CoveredControl> FindCoveredControls(World& world);

}  // namespace engine
