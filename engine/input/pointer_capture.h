#pragma once
// Which pointers the UI took this frame, so taps on colliders skip them.
// The UI pointer router fills it in step 1 (order -100); the physics tap system reads it later in step 1.
#include <set>

namespace engine {
struct PointerCapture {
  long frame = -1;             // the frame these sets belong to
  std::set<int> touchesTaken;  // finger ids whose press landed on a UI element
  bool mouseTaken = false;     // the primary mouse press landed on a UI element
};
}  // namespace engine
