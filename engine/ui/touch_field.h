#pragma once
// A look area: while a pointer that went down inside it is held, TouchDist is how far that
// pointer moved this frame (pixels); otherwise zero. Updated by the pointer router at the
// start of each frame, so every Update of the frame reads the same value.
#include <optional>
#include <vector>

#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class TouchField : public UiBehaviour {
 public:
  Vector2 TouchDist{};
  bool Pressed = false;
  /// The pointer held on it (a finger id, or -1 for the mouse); meaningful while Pressed.
  int PointerId = 0;

  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp; }
  bool IsRaycastTarget() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;
  /// Reads this frame's movement of the held pointer (the router calls it).
  void Refresh();
  static void Register(TypeBuilder<TouchField>& t);

 private:
  Vector2 old_{};
};

/// The touch fields held down in a world: only these need a refresh each frame.
struct PressedTouchFields {
  std::vector<Handle<TouchField>> fields;
  /// Refreshes the held fields and forgets the released and destroyed ones.
  void RefreshAll();
};

}  // namespace engine
