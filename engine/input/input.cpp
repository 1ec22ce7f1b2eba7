/*
 * Turns queued input events into one frame's touches, mouse state, keys and axes, and maps keys to
 * and from their names. Pushed events stay in a queue until ApplyFrame drains it; the readers see
 * only what the last ApplyFrame left. Down and up flags last one frame, held state and axis values
 * last until an event changes them. An event that would hide an earlier one of the same finger,
 * button or key is carried into the next frame, ahead of newer events.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine {
namespace {
struct KeyEntry { KeyCode key; const char* name; };
// Searched in both directions. KeyCode::None has no row, and a key added to the enum without a row
// here would read as "None" and could not be found by name.
const KeyEntry kKeys[] = {
    {KeyCode::Escape, "Escape"}, {KeyCode::Return, "Return"}, {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::Space, "Space"}, {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},
    {KeyCode::LeftShift, "LeftShift"}, {KeyCode::LeftControl, "LeftControl"}, {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"}, {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::A, "A"}, {KeyCode::B, "B"}, {KeyCode::C, "C"}, {KeyCode::D, "D"}, {KeyCode::E, "E"},
    {KeyCode::F, "F"}, {KeyCode::G, "G"}, {KeyCode::H, "H"}, {KeyCode::I, "I"}, {KeyCode::J, "J"},
    {KeyCode::K, "K"}, {KeyCode::L, "L"}, {KeyCode::M, "M"}, {KeyCode::N, "N"}, {KeyCode::O, "O"},
    {KeyCode::P, "P"}, {KeyCode::Q, "Q"}, {KeyCode::R, "R"}, {KeyCode::S, "S"}, {KeyCode::T, "T"},
    {KeyCode::U, "U"}, {KeyCode::V, "V"}, {KeyCode::W, "W"}, {KeyCode::X, "X"}, {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"}, {KeyCode::Alpha0, "Alpha0"}, {KeyCode::Alpha1, "Alpha1"}, {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"}, {KeyCode::Alpha4, "Alpha4"}, {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"}, {KeyCode::Alpha7, "Alpha7"}, {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"}, {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"}, {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"}, {KeyCode::F5, "F5"}, {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"}, {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
    {KeyCode::LeftAlt, "LeftAlt"}, {KeyCode::CapsLock, "CapsLock"}, {KeyCode::Insert, "Insert"},
    {KeyCode::Delete, "Delete"}, {KeyCode::Home, "Home"}, {KeyCode::End, "End"}, {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"}, {KeyCode::Comma, "Comma"}, {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"}, {KeyCode::Semicolon, "Semicolon"}, {KeyCode::Quote, "Quote"},
    {KeyCode::LeftBracket, "LeftBracket"}, {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Backslash, "Backslash"}, {KeyCode::Minus, "Minus"}, {KeyCode::Equals, "Equals"},
    {KeyCode::BackQuote, "BackQuote"}, {KeyCode::Keypad0, "Keypad0"}, {KeyCode::Keypad1, "Keypad1"},
    {KeyCode::Keypad2, "Keypad2"}, {KeyCode::Keypad3, "Keypad3"}, {KeyCode::Keypad4, "Keypad4"},
    {KeyCode::Keypad5, "Keypad5"}, {KeyCode::Keypad6, "Keypad6"}, {KeyCode::Keypad7, "Keypad7"},
    {KeyCode::Keypad8, "Keypad8"}, {KeyCode::Keypad9, "Keypad9"},
};
}  // namespace

// The match is exact, including case: "escape" gives None.
KeyCode KeyFromName(const std::string& name) {
  for (const auto& k : kKeys)
    if (name == k.name) return k.key;
  return KeyCode::None;
}

// The returned pointer is to a string literal, so callers need not copy or free it.
const char* KeyName(KeyCode key) {
  for (const auto& k : kKeys)
    if (key == k.key) return k.name;
  return "None";
}

// A value pushed with SetAxis shows up here only after the next ApplyFrame.
float Input::GetAxis(std::string_view name) const {
  for (const auto& [n, v] : axes_)
    if (n == name) return v;
  return 0.f;
}

// Call it once per frame: each call ends the previous one's down and up flags and began phases, so
// a second call would hide them from game code.
void Input::ApplyFrame() {
  // Touches that ended or were cancelled last frame are gone now.
  for (int id : removeNext_) fingers_.erase(id);
  removeNext_.clear();
  for (auto& [id, f] : fingers_) {
    // The baseline for this frame's delta: a finger at x 100 that moves to 130 and then 150
    // reports 50.
    f.lastPosition = f.position;
    f.began = false;
  }
  mouseDown_ = mouseUp_ = false;
  keysDown_.clear();
  keysUp_.clear();

  std::vector<InputEvent> events;
  // The swap leaves carried_ empty to collect this frame's leftovers, while the older carried
  // events go ahead of the new ones.
  events.swap(carried_);
  events.insert(events.end(), queue_.begin(), queue_.end());
  queue_.clear();

  // An event that has to wait for the next frame holds back every later event of its finger,
  // button or key, so a batch plays out in order and a release is never lost.
  std::set<std::pair<int, int>> waiting;
  auto carry = [&](const InputEvent& e, std::pair<int, int> source) {
    carried_.push_back(e);
    waiting.insert(source);
  };
  for (auto& e : events) {
    // Mouse moves, axes and screen sizes keep this source, which is never put in waiting, so they
    // apply at once.
    std::pair<int, int> source{-1, 0};
    switch (e.kind) {
      case InputEvent::Kind::TouchDown:
      case InputEvent::Kind::TouchMove:
      case InputEvent::Kind::TouchUp:
      case InputEvent::Kind::TouchCancel: source = {0, e.id}; break;
      case InputEvent::Kind::MouseDown:
      case InputEvent::Kind::MouseUp: source = {1, e.id}; break;
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp: source = {2, static_cast<int>(e.key)}; break;
      default: break;
    }
    if (waiting.count(source)) {
      carried_.push_back(e);
      continue;
    }
    switch (e.kind) {
      case InputEvent::Kind::TouchDown: {
        // A finger whose end shows this frame comes down again next frame.
        if (auto it = fingers_.find(e.id); it != fingers_.end() && it->second.endQueued) {
          // Down, up, down in one batch shows Began, then Ended, then Began over three frames; the
          // old finger is erased before the last down is applied.
          carry(e, source);
          break;
        }
        Finger f;
        f.position = f.lastPosition = e.position;
        f.began = true;
        fingers_[e.id] = f;
        break;
      }
      case InputEvent::Kind::TouchMove:
        if (auto it = fingers_.find(e.id); it != fingers_.end()) it->second.position = e.position;
        break;
      case InputEvent::Kind::TouchUp:
      case InputEvent::Kind::TouchCancel:
        if (auto it = fingers_.find(e.id); it != fingers_.end()) {
          // A touch shows as began for one whole frame before it can end.
          if (it->second.began) {
            carry(e, source);
          } else {
            it->second.endQueued = true;
            it->second.canceled = e.kind == InputEvent::Kind::TouchCancel;
          }
        }
        break;
      case InputEvent::Kind::MouseMove: mouse_ = e.position; break;
      case InputEvent::Kind::MouseDown:
        if (e.id == 0) {
          // One press or release of the button per frame, so a quick double click spreads over
          // successive frames.
          if (mouseDown_ || mouseUp_) { carry(e, source); break; }
          mouseDown_ = mouseHeld_ = true;
        }
        break;
      case InputEvent::Kind::MouseUp:
        if (e.id == 0) {
          if (mouseDown_) { carry(e, source); break; }
          // A release without a press before it raises no up flag.
          if (mouseHeld_) mouseUp_ = true;
          mouseHeld_ = false;
        }
        break;
      case InputEvent::Kind::KeyDown:
        if (keysUp_.count(e.key) || keysDown_.count(e.key)) { carry(e, source); break; }
        // A repeated down for a key already held does not count as a new press.
        if (!keysHeld_.count(e.key)) keysDown_[e.key] = true;
        keysHeld_[e.key] = true;
        break;
      case InputEvent::Kind::KeyUp:
        if (keysDown_.count(e.key)) { carry(e, source); break; }
        if (keysHeld_.erase(e.key)) keysUp_[e.key] = true;
        break;
      case InputEvent::Kind::Axis: {
        auto it = std::find_if(axes_.begin(), axes_.end(), [&](const auto& a) { return a.first == e.axis; });
        if (it != axes_.end()) it->second = e.value;
        else axes_.emplace_back(e.axis, e.value);
        break;
      }
      case InputEvent::Kind::ScreenSize:
        // SetScreenSize packs the width into id and the height into position.x.
        screenW_ = e.id;
        screenH_ = static_cast<int>(e.position.x);
        break;
    }
  }

  // Rebuilt from the map each frame, so touches come in order of finger id, and an index may mean
  // another finger next frame.
  touches_.clear();
  for (auto& [id, f] : fingers_) {
    Touch t;
    t.fingerId = id;
    t.position = f.position;
    t.deltaPosition = f.position - f.lastPosition;
    // Began and endQueued are never both set, since an end waits while began is true.
    if (f.began) t.phase = TouchPhase::Began;
    else if (f.endQueued) t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.deltaPosition == Vector2{}) t.phase = TouchPhase::Stationary;
    else t.phase = TouchPhase::Moved;
    // Moves in the first frame change the position but are not reported as a delta.
    if (f.began) t.deltaPosition = {};
    // The ended finger stays readable for this frame and is erased at the start of the next
    // ApplyFrame.
    if (f.endQueued) removeNext_.push_back(id);
    touches_.push_back(t);
  }
}

}  // namespace engine
