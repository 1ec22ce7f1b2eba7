/*
 * Opens an SDL window with an OpenGL 3.3 core context and ties the lifetime of both to one object.
 * Create either returns a window whose context is current or undoes its steps and reports an
 * error. The other methods pass straight to SDL and rely on the handles that Create stored.
 */
#include "engine/render/gl/gl_window.h"

#include <SDL2/SDL.h>

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

struct GlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& o, std::string& error) {
  // Each window holds its own reference on SDL's video part, so windows come and go freely.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // These attributes apply only to windows and contexts created afterwards, so they come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // On high-density screens the drawable may have more pixels than the window has units, which is
  // why DrawableSize and Size can differ.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                     flags);
  if (!win) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    // Gives back the reference taken above; each later failure also undoes what came before it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(win, ctx);
  // The swap interval belongs to the current context, so the context is made current first.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->impl_ = std::make_unique<Impl>();
  w->impl_->window = win;
  w->impl_->context = ctx;
  w->vsync_ = o.vsync;
  return w;
}

// Releases in reverse order of creation: the context, its window, then the video reference.
GlWindow::~GlWindow() {
  if (!impl_) return;
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(impl_->window, &width, &height); }

void GlWindow::Swap() { SDL_GL_SwapWindow(impl_->window); }

unsigned GlWindow::id() const { return SDL_GetWindowID(impl_->window); }

void GlWindow::SetMouseCaptured(bool captured) {
  captured_ = captured;
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void GlWindow::Size(int& width, int& height) const { SDL_GetWindowSize(impl_->window, &width, &height); }

bool GlWindow::fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void GlWindow::SetSize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

void GlWindow::SetFullscreen(bool on) { SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// Returns false when the driver refuses the interval; vsync_ holds what was asked for either way.
bool GlWindow::SetVsync(bool on) {
  vsync_ = on;
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

std::string GlWindow::rendererName() const {
  // GL returns null here when no context is current, which becomes an empty name.
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace engine::gl
