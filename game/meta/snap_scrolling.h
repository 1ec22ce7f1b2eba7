#pragma once
// A horizontal list that snaps to the item nearest its centre once the player lets go.
// `SnapScrolling2` is the same behaviour under a second name, for a second list.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class RectTransform;
}

namespace game {

class SnapScrolling : public engine::Component {
 public:
  /// The moving rectangle that holds the items.
  engine::Handle<engine::RectTransform> panel;
  /// The items, at least two, evenly spaced.
  std::vector<engine::Handle<engine::GameObject>> bttn;
  /// The rectangle the nearest item snaps to.
  engine::Handle<engine::RectTransform> center;
  /// Each item's distance from the centre, this frame.
  std::vector<float> distance;
  bool dragging = false;
  /// The spacing of the items (anchored x of item 1 less item 0), whole pixels.
  std::int32_t bttnDistance = 0;
  /// The item nearest the centre; a tie goes to the higher index.
  std::int32_t minButtonNum = 0;

  void Start() override;
  void Update() override;
  void StartDrag() { dragging = true; }
  void EndDrag() { dragging = false; }
  /// Moves the panel's anchored x a tenth of a second's way towards `position`.
  void LerpToBttn(int position);

  static void Register(engine::TypeBuilder<SnapScrolling>& t);
};

class SnapScrolling2 : public SnapScrolling {
 public:
  static void Register(engine::TypeBuilder<SnapScrolling2>& t);
};

}  // namespace game
