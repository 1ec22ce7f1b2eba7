/*
 * Builds SDL events for tests, setting the event type and the pointer, button, key or text fields;
 * window id and timestamp are not set here.
 */
#pragma once
// SDL events as a person's mouse and keyboard give them to the desktop window.
#include <SDL2/SDL.h>

#include <cstdio>

namespace lanterns::test {

inline SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The caller keeps dx and dy in step with x and y. A drag must pass its button mask in state.
inline SDL_Event MouseMotion(int x, int y, int dx, int dy, Uint32 state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  e.motion.state = state;
  return e;
}

inline SDL_Event KeyEvent(bool down, SDL_Keycode key) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

inline SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed buffer is cut and still terminated.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

}  // namespace lanterns::test
