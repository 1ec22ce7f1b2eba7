#pragma once
// The debug view: colliders and triggers as wireframes, the navigation mesh's polygons, the
// agents' paths, a graph of recent frame times and the room's ping.
#include <deque>
#include <vector>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"

namespace engine { class World; }

namespace lanterns {

class DebugOverlay {
 public:
  /// Frames the graph shows.
  static constexpr std::size_t kHistory = 120;

  /// Remembers a frame's wall time and the world's share of it.
  void Record(double frameSeconds, double simSeconds);
  /// The navigation mesh's polygon edges and each agent's path.
  void AddWorldLines(engine::World& world, std::vector<engine::DebugLine>& lines) const;
  /// The frame graph and the text panel (frame time, ping, draw calls) in the top-left corner.
  void AddPanel(engine::World& world, const engine::gl::RenderStats& stats, engine::UiFrame& ui) const;

 private:
  std::deque<std::pair<float, float>> frames_;  // milliseconds: whole frame, simulation
};

}  // namespace lanterns
