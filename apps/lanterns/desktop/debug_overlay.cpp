/*
 * Keeps a short history of frame timings and turns it, with a world's navigation data, into things
 * to draw. Record feeds the history, and the two Add methods read it or the world and append to
 * the caller's lists, leaving what is there in place. World lines are in world space, while the
 * panel is laid out in screen pixels measured from the top edge.
 */
#include "apps/lanterns/desktop/debug_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "net/room_client.h"

namespace lanterns {

namespace {
constexpr engine::Color kNavColor{0.3f, 0.5f, 1.f, 0.6f}, kPathColor{1.f, 0.3f, 0.9f, 1.f};
// Lifted a little off the floor so the mesh does not flicker into it.
constexpr engine::Vector3 kLift{0, 0.05f, 0};
}  // namespace

void DebugOverlay::Record(double frameSeconds, double simSeconds) {
  // A frame without a positive length is dropped, so it takes no slot in the graph.
  if (frameSeconds <= 0) return;
  frames_.emplace_back(static_cast<float>(frameSeconds * 1000), static_cast<float>(simSeconds * 1000));
  while (frames_.size() > kHistory) frames_.pop_front();
}

void DebugOverlay::AddWorldLines(engine::World& world, std::vector<engine::DebugLine>& lines) const {
  if (engine::NavigationWorld* nav = engine::NavigationWorld::Find(world); nav && nav->hasMesh()) {
    // The modulo closes the outline: with four corners, i = 3 joins corner 3 back to corner 0.
    for (const engine::NavPolygon& poly : nav->Polygons())
      for (std::size_t i = 0; i < poly.vertices.size(); ++i)
        lines.push_back({poly.vertices[i] + kLift, poly.vertices[(i + 1) % poly.vertices.size()] + kLift, kNavColor});
    for (engine::NavMeshAgent* agent : world.FindObjectsOfType<engine::NavMeshAgent>()) {
      engine::NavMeshPath path;
      // The path is worked out here from where the agent stands now; when that fails, the agent
      // adds no lines.
      if (!nav->CalculatePath(agent->transform()->position(), agent->destination(), path)) continue;
      for (std::size_t i = 1; i < path.corners.size(); ++i)
        lines.push_back({path.corners[i - 1] + kLift, path.corners[i] + kLift, kPathColor});
    }
  }
}

void DebugOverlay::AddPanel(engine::World& world, const engine::gl::RenderStats& stats, engine::UiFrame& ui) const {
  const float h = static_cast<float>(world.input().screenHeight());
  // With y growing upwards, a 720 pixel screen gives top 710: the bars stand on 650, the text box
  // spans 585 to 645 and the background 580 to 710.
  const float graphH = 60, barW = 2, top = h - 10;
  engine::UiDrawItem bg;
  bg.rect = {10, top - graphH - 70, barW * kHistory + 10, graphH + 70};
  bg.color = {0, 0, 0, 0.6f};
  ui.items.push_back(bg);
  // Bars: the whole frame in grey, the world's part in green; the line marks 1/60 s.
  float x = 15;
  float last = 0, worst = 0;
  for (auto [frameMs, simMs] : frames_) {
    engine::UiDrawItem bar;
    // 33.3 ms fills the graph's height, so 16.65 ms gives 30 of the 60 pixels and longer frames
    // are cut at the top.
    bar.rect = {x, top - graphH, barW, std::min(frameMs / 33.3f, 1.f) * graphH};
    bar.color = {0.7f, 0.7f, 0.7f, 0.9f};
    ui.items.push_back(bar);
    // The same rectangle is reused with a new height, so both bars share a foot and the grey left
    // above the green is time spent outside the world's step.
    bar.rect.height = std::min(simMs / 33.3f, 1.f) * graphH;
    bar.color = {0.3f, 0.9f, 0.3f, 0.9f};
    ui.items.push_back(bar);
    x += barW;
    last = frameMs;
    worst = std::max(worst, frameMs);
  }
  engine::UiDrawItem line;
  line.rect = {15, top - graphH + graphH * 0.5f, barW * kHistory, 1};
  line.color = {1, 0.3f, 0.3f, 0.8f};
  ui.items.push_back(line);

  char text[256];
  std::snprintf(text, sizeof text, "frame %.1f ms (worst %.1f)   ping %d ms\ndraw calls %d   shapes %d   glyphs %d", last,
                worst, net::Link::Of(world).GetPing(), stats.drawCalls, stats.instances, stats.glyphs);
  engine::UiDrawItem label;
  label.kind = engine::UiDrawItem::Kind::Text;
  label.rect = {15, top - graphH - 65, barW * kHistory, 60};
  label.runs = {{text, engine::Color::white(), 15.f}};
  ui.items.push_back(label);
}

}  // namespace lanterns
