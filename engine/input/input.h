#pragma once
// Touches, mouse, keys and virtual axes. Everything arrives through one queue of events
// (script, bot, test or desktop window alike) and is applied at the start of a frame.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
  /// Movement since the previous frame, in pixels.
  Vector2 deltaPosition;
};

enum class KeyCode {
  None, Escape, Return, KeypadEnter, Space, Backspace, Tab, LeftShift, LeftControl,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, F1,
  // Added later, after the first ones so recorded key numbers keep their meaning.
  F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftAlt, CapsLock, Insert, Delete, Home, End, PageUp, PageDown,
  Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash, Minus, Equals, BackQuote,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  Last = Keypad9,
};
/// Key by its name ("Escape", "E", "UpArrow", "KeypadEnter"); KeyCode::None when unknown.
KeyCode KeyFromName(const std::string& name);
const char* KeyName(KeyCode key);

struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp,
                    Axis, ScreenSize };
  Kind kind;
  int id = 0;  // finger id, mouse button
  Vector2 position;
  KeyCode key = KeyCode::None;
  std::string axis;
  float value = 0.f;
};

class Input {
 public:
  // Feeding: queue events; they take effect at the next frame's step 1.
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  void TouchDown(int finger, Vector2 p) { Push(Make(InputEvent::Kind::TouchDown, finger, p)); }
  void TouchMove(int finger, Vector2 p) { Push(Make(InputEvent::Kind::TouchMove, finger, p)); }
  void TouchUp(int finger) { Push(Make(InputEvent::Kind::TouchUp, finger)); }
  void TouchCancel(int finger) { Push(Make(InputEvent::Kind::TouchCancel, finger)); }
  void MouseMove(Vector2 p) { Push(Make(InputEvent::Kind::MouseMove, 0, p)); }
  void MouseDown(int button = 0) { Push(Make(InputEvent::Kind::MouseDown, button)); }
  void MouseUp(int button = 0) { Push(Make(InputEvent::Kind::MouseUp, button)); }
  void KeyDown(KeyCode k) { auto e = Make(InputEvent::Kind::KeyDown); e.key = k; Push(e); }
  void KeyUp(KeyCode k) { auto e = Make(InputEvent::Kind::KeyUp); e.key = k; Push(e); }
  /// Sets a virtual axis; it keeps the value until set again.
  void SetAxis(const std::string& name, float v) {
    auto e = Make(InputEvent::Kind::Axis);
    e.axis = name;
    e.value = v;
    Push(e);
  }
  void SetScreenSize(int w, int h) { Push(Make(InputEvent::Kind::ScreenSize, w, {static_cast<float>(h), 0})); }
  static InputEvent Make(InputEvent::Kind k, int id = 0, Vector2 p = {}) {
    InputEvent e{};
    e.kind = k;
    e.id = id;
    e.position = p;
    return e;
  }

  /// The events queued for the next frame, oldest first (a recording reads them).
  const std::vector<InputEvent>& pending() const { return queue_; }
  /// Frame step 1: turns queued events into this frame's state.
  void ApplyFrame();

  // Reading, as game code does.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  Vector2 mousePosition() const { return mouse_; }
  bool GetMouseButtonDown(int b) const { return b == 0 && mouseDown_; }
  bool GetMouseButton(int b) const { return b == 0 && mouseHeld_; }
  bool GetMouseButtonUp(int b) const { return b == 0 && mouseUp_; }
  bool GetKeyDown(KeyCode k) const { return keysDown_.count(k) != 0; }
  bool GetKey(KeyCode k) const { return keysHeld_.count(k) != 0; }
  bool GetKeyUp(KeyCode k) const { return keysUp_.count(k) != 0; }
  /// 0 for an axis never set.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const { return GetAxis(name); }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }

 private:
  struct Finger {
    Vector2 position, lastPosition;
    bool began = false, endQueued = false, canceled = false;
  };
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> carried_;  // ends of touches that began this frame
  std::map<int, Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<int> removeNext_;
  Vector2 mouse_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  std::map<KeyCode, bool> keysHeld_, keysDown_, keysUp_;
  // A few named axes read every frame: a flat list beats a map.
  std::vector<std::pair<std::string, float>> axes_;
  int screenW_ = 1280, screenH_ = 720;
};

}  // namespace engine
