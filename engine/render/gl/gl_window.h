#pragma once
// An SDL window with an OpenGL 3.3 core context: shown for play, or hidden for drawing
// offscreen (screenshots on a machine without a screen, under a virtual X server).
#include <memory>
#include <string>

namespace engine::gl {

struct WindowOptions {
  std::string title = "Lanterns";
  int width = 1280, height = 720;
  bool visible = true;
  bool fullscreen = false;
  bool resizable = true;
  /// Wait for the display's refresh on each swap.
  bool vsync = true;
};

class GlWindow {
 public:
  /// Opens the window and makes its context current; null with `error` saying why (no
  /// display, no GL 3.3) when it cannot.
  static std::unique_ptr<GlWindow> Create(const WindowOptions& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// The drawable size in pixels (may differ from the window's size on dense screens).
  void DrawableSize(int& width, int& height) const;
  /// Shows the frame drawn on the window's framebuffer.
  void Swap();
  /// The SDL window id, to match window events.
  unsigned id() const;
  /// Keeps the mouse in the window and reports relative moves (a captured look), or lets go.
  void SetMouseCaptured(bool captured);
  bool mouseCaptured() const { return captured_; }
  /// The window's size in its own units, and whether it fills the screen.
  void Size(int& width, int& height) const;
  bool fullscreen() const;
  /// Resizes the window (when it is not filling the screen, the size it comes back to).
  void SetSize(int width, int height);
  /// Fills the screen (at the desktop's own mode) or goes back to a window.
  void SetFullscreen(bool on);
  /// Whether each swap waits for the display's refresh; false when the driver cannot (a virtual
  /// X server's cannot), and the frames are then paced by the clock alone.
  bool SetVsync(bool on);
  /// What was last asked of SetVsync (or at opening).
  bool vsync() const { return vsync_; }
  /// The GL renderer string ("llvmpipe (LLVM ...)" under the software renderer).
  std::string rendererName() const;

 private:
  GlWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool captured_ = false;
  bool vsync_ = false;
};

}  // namespace engine::gl
