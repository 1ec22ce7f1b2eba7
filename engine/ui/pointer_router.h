#pragma once
// Sends touches and the primary mouse button to UI elements. Runs at the start of each frame
// right after input is applied: a press goes to the topmost raycast target under it (higher
// canvas sorting order first, then later in the hierarchy), passed up to the nearest object
// that handles the event; then pointer up, click (released over the same handler) and drags.
// The pointers it took are recorded in the world's PointerCapture for tap handling.
//
// Who handles an event: engine UI components say which events they take; other engine
// components (animators, sounds, colliders, ...) take none. A game component may override any
// pointer callback, so it takes presses and clicks when it sits on the object that was hit
// itself, and drags only when no object above takes them; game components on parents never
// take an event that bubbles up. A drag of something other than what was pressed lets go of
// the press (pointer up, no click), so a button inside a scroll view scrolls it. An open
// drop-down's list is above everything: a press on a row picks it when released on that row.
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class World;
class GameObject;

class PointerRouter : public WorldSystem {
 public:
  /// Pixels a pointer must travel before a drag starts (unless the handler asks for none).
  static constexpr float kDragThreshold = 10.f;
  /// The pointer id of the primary mouse button.
  static constexpr int kMousePointerId = -1;

  explicit PointerRouter(World& world) : world_(world) {}
  /// Adds a router to `world` unless it has one (canvases call this when they wake).
  static PointerRouter& Ensure(World& world);

  int order() const override { return -100; }
  void OnFrameStart() override;

  /// The topmost UI element under a screen point this frame, or null.
  GameObject* Raycast(Vector2 screen);
  /// The nearest object from `go` upwards whose components handle `event` (a PointerEvents bit).
  static GameObject* FindHandler(GameObject* go, unsigned event);
  /// Whether a pointer is held on a UI element.
  bool IsPointerOverUi(int pointerId) const;

 private:
  struct Pointer {
    Vector2 position, pressPosition;
    Handle<GameObject> press, rawPress, drag, pressRaycast;
    bool dragging = false, eligibleForClick = false, useThreshold = true, seen = false, onUi = false;
    /// A press on a row of an open drop-down's list: the drop-down and the row.
    Handle<UiBehaviour> list;
    int option = -1;
  };
  void Press(int id, Vector2 pos);
  /// A press on an open drop-down's list; false when no list is under `pos`.
  bool PressList(int id, Vector2 pos);
  void Move(int id, Vector2 pos);
  void Release(int id, Vector2 pos, bool canceled);
  PointerEventData MakeData(int id, const Pointer& p, Vector2 delta, GameObject* current) const;
  void Send(GameObject* go, unsigned event, PointerEventData& data);

  World& world_;
  std::map<int, Pointer> pointers_;
};

}  // namespace engine
