#pragma once
// Shows a world: builds its scene and interface frames, draws them with the GL renderer into
// a window (shown for play, hidden for screenshots), adds the debug view (F3) and writes
// screenshots. The window's size is the screen size the world reads.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/gl_window.h"

namespace engine { class World; }

namespace lanterns {

class DebugOverlay;

class Presenter {
 public:
  /// Opens the window and the renderer; null with `error` saying why.
  static std::unique_ptr<Presenter> Create(const engine::gl::WindowOptions& options, std::string& error);
  ~Presenter();

  /// Draws `world` as it is now (and shows it when the window is visible). `frameSeconds` is
  /// the last frame's wall time and `simSeconds` the world's share of it, for the debug graph.
  void Draw(engine::World& world, double frameSeconds = 0, double simSeconds = 0);
  /// Draws `world` and writes the picture to `path` as PNG; false with `error` set.
  bool Screenshot(engine::World& world, const std::string& path, std::string& error);

  /// Draws `world` into the renderer's framebuffer only (read it back through renderer()).
  void Render(engine::World& world);

  /// Where look textures are read from (the content folder).
  void SetContentFolder(const std::string& folder) { renderer_.SetTextureFolder(folder); }

  /// Waits until the GL driver has finished everything drawn so far.
  void Finish();

  /// Whether the debug view is on (F3 toggles it).
  bool debugView() const { return debug_; }
  void set_debugView(bool on) { debug_ = on; }
  /// Draws at `quality` whatever the world's level (nullopt: the world's level again).
  void set_fixedQuality(std::optional<engine::RenderQuality> quality) { fixedQuality_ = quality; }
  engine::gl::GlWindow& window() { return *window_; }
  engine::gl::GlRenderer& renderer() { return renderer_; }
  const engine::gl::GlRenderer& renderer() const { return renderer_; }
  /// Seconds the last Draw spent building frames and issuing GL calls on the CPU.
  double lastDrawSeconds() const { return lastDraw_; }
  /// Why the font could not be loaded ("" when it was).
  const std::string& fontError() const { return fontError_; }

 private:
  Presenter() = default;

  std::unique_ptr<engine::gl::GlWindow> window_;
  engine::gl::GlRenderer renderer_;
  std::unique_ptr<DebugOverlay> overlay_;
  bool visible_ = true;
  bool debug_ = false;
  std::optional<engine::RenderQuality> fixedQuality_;
  double lastDraw_ = 0;
  std::string fontError_;
};

}  // namespace lanterns
