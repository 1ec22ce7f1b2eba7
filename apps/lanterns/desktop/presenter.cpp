/*
 * Turns a world into a picture: Create opens the window first, then starts the renderer that draws
 * through it. Render builds the scene and interface frames, layers labels, ads and debug lines
 * over them, and leaves the result in the renderer's framebuffer. Draw adds timing and, for a
 * visible window, the copy and swap that put it on screen, while Screenshot saves the framebuffer
 * instead.
 */
#include "apps/lanterns/desktop/presenter.h"

#include <chrono>
#include <cmath>

#include "apps/lanterns/desktop/ad_screen.h"
#include "apps/lanterns/desktop/debug_overlay.h"
#include "apps/lanterns/desktop/name_labels.h"
#include "engine/core/world.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"
#include "game/frontend/setquality.h"

namespace lanterns {

std::unique_ptr<Presenter> Presenter::Create(const engine::gl::WindowOptions& options, std::string& error) {
  auto window = engine::gl::GlWindow::Create(options, error);
  if (!window) return nullptr;
  std::unique_ptr<Presenter> p(new Presenter());
  p->window_ = std::move(window);
  p->visible_ = options.visible;
  // A missing font is reported apart in fontError_; only a false return gives up, and dropping `p`
  // then closes the window too.
  if (!p->renderer_.Init(engine::gl::FontAtlas::FindDefaultFont(), error, p->fontError_)) {
    error = "the renderer cannot start: " + error;
    return nullptr;
  }
  p->overlay_ = std::make_unique<DebugOverlay>();
  return p;
}

// Defined here because the header just declares DebugOverlay, and unique_ptr needs the full type
// to delete it.
Presenter::~Presenter() = default;

void Presenter::Render(engine::World& world) {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  // Set before the frames are built, so they read the size they are drawn at.
  if (world.input().screenWidth() != w || world.input().screenHeight() != h) world.input().SetScreenSize(w, h);
  // The settings panel's quality level holds for the run; a benchmark may pin one instead.
  renderer_.SetQuality(fixedQuality_ ? *fixedQuality_ : engine::QualityForLevel(game::QualityLevel::Get(world)));
  engine::SceneFrame scene = engine::BuildSceneFrame(world, w, h);
  engine::UiFrame ui = engine::BuildUiFrame(world);
  AddNameLabels(world, scene, w, h, ui);
  AddAdScreen(world, w, h, ui);
  std::vector<engine::DebugLine> lines;
  if (debug_) {
    lines = engine::BuildColliderLines(world);
    overlay_->AddWorldLines(world, lines);
    overlay_->AddPanel(world, renderer_.stats(), ui);
  }
  // Carets blink twice a second on the world's clock, so screenshots repeat.
  bool caretOn = std::fmod(world.time().unscaledTime, 1.0) < 0.5;
  renderer_.Render(scene, lines, ui, w, h, caretOn);
  for (const std::string& why : renderer_.TakeTextureErrors()) world.log().Warning(why);
}

void Presenter::Draw(engine::World& world, double frameSeconds, double simSeconds) {
  auto start = std::chrono::steady_clock::now();
  // Recorded even while the debug view is off.
  overlay_->Record(frameSeconds, simSeconds);
  Render(world);
  if (visible_) {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_.Present(w, h);
  }
  // Taken before Swap, which may block for the display's refresh and would hide the real cost.
  lastDraw_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (visible_) window_->Swap();
}

void Presenter::Finish() { renderer_.Finish(); }

bool Presenter::Screenshot(engine::World& world, const std::string& path, std::string& error) {
  Render(world);
  return renderer_.SavePng(path, error);
}

}  // namespace lanterns
