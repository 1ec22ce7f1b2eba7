#pragma once
// Draws a SceneFrame, the debug lines and a UiFrame with OpenGL 3.3 core into its own
// framebuffer, which the window shows and screenshots read. Needs a current GL context.
// Draw calls are batched: one instanced call per unit mesh and surface texture with every
// light in the pass, one call for the lines, and UI quads and glyphs in as few calls as clip
// changes allow.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_quality.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"

namespace engine::gl {

class FontAtlas;

/// What the last frame cost the GPU driver, for the debug view and benchmarks.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int glyphs = 0;
  int lights = 0;
  /// The world's framebuffer size (the window's times the render scale).
  int sceneWidth = 0, sceneHeight = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Builds shaders, meshes and buffers and bakes the font (`fontPath` empty: no text is
  /// drawn). False with `error` set when the context cannot run them; a font that fails only
  /// leaves `fontError` set.
  bool Init(const std::string& fontPath, std::string& error, std::string& fontError);

  /// Draws one frame of `width` x `height` pixels into the renderer's framebuffer.
  /// `caretOn` shows input carets (the caller blinks them).
  void Render(const SceneFrame& scene, const std::vector<DebugLine>& lines, const UiFrame& ui, int width, int height,
              bool caretOn = true);
  /// Copies the last frame onto the window's framebuffer (scaled to `width` x `height`).
  void Present(int width, int height);
  /// Blocks until the driver has carried out every call so far.
  void Finish() const;
  /// The last frame as RGBA rows, top row first.
  std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
  /// Writes the last frame as a PNG file; false with `error` set.
  bool SavePng(const std::string& path, std::string& error) const;

  /// Where look textures are found (the content folder); without one surfaces are flat colours.
  void SetTextureFolder(const std::string& folder);
  /// Why textures could not be used since the last call, one line each (each texture once).
  std::vector<std::string> TakeTextureErrors();

  /// What the following frames draw at: render scale, lights, filtering, fog.
  void SetQuality(const RenderQuality& quality);
  const RenderQuality& quality() const { return quality_; }
  /// Draws the world with a fragment shader that only writes its colour: the fill-rate floor
  /// a benchmark holds the real frame against.
  void SetFillProbe(bool on) { fillProbe_ = on; }

  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  RenderQuality quality_;
  bool fillProbe_ = false;
};

/// Writes RGBA rows (top first) as a PNG file; false with `error` set.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace engine::gl
