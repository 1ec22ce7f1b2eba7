#pragma once
// What a UI pointer event tells its receiver: which pointer, where, and what it hit.
#include "engine/math/vector.h"

namespace engine {

class GameObject;

enum class PointerButton { Left, Right, Middle };

/// The element a pointer's ray hit (null when nothing).
struct RaycastResult {
  GameObject* gameObject = nullptr;
  /// Screen position of the hit, pixels from the bottom-left corner.
  Vector2 screenPosition;
};

/// Valid only during the callback that receives it; keep handles, not these pointers.
struct PointerEventData {
  /// The finger id of a touch; -1 for the primary mouse button.
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  /// Current position and the movement since the last event, pixels from the bottom-left.
  Vector2 position;
  Vector2 delta;
  /// Where the pointer went down.
  Vector2 pressPosition;
  /// What the pointer's ray hits now, and what it hit when it went down.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object that took the press (its pointer-down handler), the raw object under the press,
  /// and the object receiving drags.
  GameObject* pointerPress = nullptr;
  GameObject* rawPointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  /// A receiver may mark the event used; the router does not read it.
  bool used = false;
  void Use() { used = true; }
};

}  // namespace engine
