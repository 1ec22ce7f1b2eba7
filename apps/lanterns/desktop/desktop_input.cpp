/*
 * Translates SDL events into touches and keys on one world's input. Handle takes events as they
 * arrive: pointer events become fingers, and keys go through Key, which presses an on-screen
 * button, notes a held direction or passes the key on. Held directions reach the joystick in
 * BeforeFrame, so that call belongs after the frame's events and before the step. The stick, the
 * look panel and the buttons have finger ids of their own and can be down together. SetWindowSize
 * supplies the scale and height that positions are computed from, so it has to be kept up to date.
 */
#include "apps/lanterns/desktop/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "apps/lanterns/desktop/ad_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_field.h"
#include "game/frontend/key_bindings.h"

namespace lanterns {

using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;

// Letters and digits are mapped by their distance from the first of their run, so the engine's
// codes must be consecutive as SDL's are: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2.
engine::KeyCode KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    // Left and right modifiers share one code, so a binding to Shift, Control or Alt works with
    // the key on either side.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return KeyCode::LeftControl;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_LALT: case SDLK_RALT: return KeyCode::LeftAlt;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: break;
  }
  if (k >= SDLK_F2 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F2) + (k - SDLK_F2));
  // Keypad 0 has its own test because SDL numbers the keypad 1 to 9 first and puts 0 after them.
  if (k == SDLK_KP_0) return KeyCode::Keypad0;
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  return KeyCode::None;
}

// A window 1280 units wide with 2560 drawable pixels gives a scale of 2. A zero size falls back to
// a scale of 1 instead of dividing by zero.
void DesktopInput::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
  scaleX_ = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.f;
  scaleY_ = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.f;
  drawableW_ = drawableW;
  drawableH_ = drawableH;
  world_.input().SetScreenSize(drawableW, drawableH);
}

// With a drawable height of 1440 and a scale of 2, a mouse y of 100 becomes 1440 - 200 = 1240.
Vector2 DesktopInput::ToScreen(int x, int y) const {
  return {static_cast<float>(x) * scaleX_, static_cast<float>(drawableH_) - static_cast<float>(y) * scaleY_};
}

// SDL gives finger positions as fractions of the window from its top-left, so no window scale is
// needed: ny = 0.25 on 720 pixels becomes 540.
Vector2 DesktopInput::ToScreenF(float nx, float ny) const {
  return {nx * static_cast<float>(drawableW_), (1.f - ny) * static_cast<float>(drawableH_)};
}

bool DesktopInput::OnLookPanel(Vector2 p) const {
  for (engine::TouchField* f : world_.FindObjectsOfType<engine::TouchField>())
    if (f->screenRect().Contains(p)) return true;
  return false;
}

// Letting go also lifts the look finger, which would otherwise stay pressed on the panel with no
// motion to move it.
void DesktopInput::SetCapture(bool on) {
  if (capture_ && !on) EndLook();
  capture_ = on;
}

bool DesktopInput::Handle(const SDL_Event& e) {
  engine::Input& in = world_.input();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
      // While looking, the relative motion counts and the pointer stays where it was. The y part
      // is negated because SDL's y grows downwards.
      if (capture_ || rightHeld_) {
        Look(static_cast<float>(e.motion.xrel) * scaleX_, -static_cast<float>(e.motion.yrel) * scaleY_);
        break;
      }
      in.MouseMove(ToScreen(e.motion.x, e.motion.y));
      if (e.motion.state & SDL_BUTTON_LMASK) in.TouchMove(kMouseFinger, ToScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A captured mouse has no pointer of its own: clicks land in the middle of the view.
      Vector2 p = capture_ ? Vector2{drawableW_ * 0.5f, drawableH_ * 0.5f} : ToScreen(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A full-screen ad takes the press and its release; the paused game sees neither.
        if (down && AdScreenPress(world_, p, drawableW_, drawableH_)) {
          adPress_ = true;
          break;
        }
        // The press may have closed the card already, so the release is recognised by this flag
        // and not by asking whether a card is up.
        if (!down && adPress_) {
          adPress_ = false;
          break;
        }
        if (down) {
          in.TouchDown(kMouseFinger, p);
          // The touch has gone down before the capture starts, so the matching release still lifts
          // the mouse finger normally.
          if (!capture_ && OnLookPanel(p)) {
            capture_ = true;
            return true;
          }
        } else {
          in.TouchUp(kMouseFinger);
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        rightHeld_ = down;
        // With the mouse captured, motion goes on steering the view after the right button is
        // released, so the look finger stays down.
        if (!down && !capture_) EndLook();
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      Vector2 p = ToScreenF(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        // A touch the card takes is not entered in the map, so its later motion and release find
        // no finger and are dropped.
        if (AdScreenPress(world_, p, drawableW_, drawableH_)) break;
        // SDL's finger ids are replaced by a running count from 2000, clear of the virtual
        // fingers' ids. The first touch gets 2000, the next 2001, and numbers are not reused after
        // a lift.
        if (it == fingers_.end()) it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
        in.TouchDown(it->second, p);
      } else if (it != fingers_.end()) {
        if (e.type == SDL_FINGERMOTION) {
          in.TouchMove(it->second, p);
        } else {
          in.TouchUp(it->second);
          fingers_.erase(it);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
      if (AdCardOpen(world_)) break;  // the paused game under a full-screen ad takes no keys
      // Auto-repeat must not press a key again, but a held Backspace should go on deleting.
      if (!e.key.repeat) Key(e.key, true);
      else if (e.key.keysym.sym == SDLK_BACKSPACE) Backspace();
      // Escape has already been through Key above, so the game can see it as well as the mouse
      // being released.
      if (e.key.keysym.sym == SDLK_ESCAPE && capture_) {
        SetCapture(false);
        return true;
      }
      break;
    case SDL_KEYUP:
      // Releases pass even under an ad's card, so a key held when the card came up does not stay
      // down in the game.
      Key(e.key, false);
      break;
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      break;
    default:
      break;
  }
  return false;
}

void DesktopInput::Key(const SDL_KeyboardEvent& k, bool down) {
  SDL_Keycode sym = k.keysym.sym;
  bool typing = false;
  for (engine::InputField* f : world_.FindObjectsOfType<engine::InputField>()) typing = typing || f->isFocused();
  // The first press deletes here and then goes on as a key like any other; repeats are handled in
  // Handle and do not come this way.
  if (typing && down && sym == SDLK_BACKSPACE) Backspace();
  KeyCode key = KeyFromSdl(sym);
  // While a field has the keyboard, letters and Space are text, not movement; while a settings
  // row waits for a key, every key is itself.
  std::optional<game::KeyAction> action;
  if (!typing && !game::KeyListening::Of(world_).action) action = game::ActionOf(world_.prefs(), key);
  // A key lets go of what it pressed, even when its binding changed while it was held.
  if (down) {
    pressed_[key] = action;
  } else if (auto it = pressed_.find(key); it != pressed_.end()) {
    // The stored action also covers a change of focus: if Space went down as Jump and a field then
    // took the keyboard, the release still lifts the jump finger.
    action = it->second;
    pressed_.erase(it);
  }
  if (!action) {
    if (key == KeyCode::None) return;
    if (down) world_.input().KeyDown(key);
    else world_.input().KeyUp(key);
    return;
  }
  switch (*action) {
    // Directions are just noted here; BeforeFrame combines the four into one stick position.
    case game::KeyAction::Forward: held_[0] = down; break;
    case game::KeyAction::Left: held_[1] = down; break;
    case game::KeyAction::Back: held_[2] = down; break;
    case game::KeyAction::Right: held_[3] = down; break;
    case game::KeyAction::Jump: Button("JumpButton", kJumpFinger, down); break;
    case game::KeyAction::Run: Button("RunButton", kRunFinger, down); break;
    case game::KeyAction::Crawl: Button("CrawlButton", kCrawlFinger, down); break;
    // The game reads these two keys itself: the bound key stands in for them.
    case game::KeyAction::PickUp: GameKey(KeyCode::E, down); break;
    case game::KeyAction::Drop: GameKey(KeyCode::G, down); break;
  }
}

void DesktopInput::GameKey(KeyCode key, bool down) {
  if (down) world_.input().KeyDown(key);
  else world_.input().KeyUp(key);
}

// The release does not look for the button, so the finger is lifted even if the button was hidden
// or removed since the press. A press on an absent or inactive button does nothing.
void DesktopInput::Button(const std::string& object, int finger, bool down) {
  engine::Input& in = world_.input();
  if (!down) {
    in.TouchUp(finger);
    return;
  }
  engine::GameObject* go = world_.Find(object);
  if (!go || !go->activeInHierarchy()) return;
  in.TouchDown(finger, engine::RectTransform::RectOf(*go).center());
}

Vector2 DesktopInput::LookPressPoint(const engine::TouchField& field) const {
  engine::Rect r = field.screenRect();
  auto* router = world_.GetSystem<engine::PointerRouter>();
  if (!router) return r.center();
  // A point is free when the router's hit there is the panel's own object, not a control over it.
  auto free = [&](Vector2 p) { return router->Raycast(p) == field.gameObject(); };
  if (free(r.center())) return r.center();
  // A coarse grid over the panel is enough: the controls on it are a thumb wide.
  constexpr int kSteps = 16;
  std::optional<Vector2> best;
  // Steps run from 1 to 15 sixteenths, which keeps off the edges: on a panel 1600 pixels wide the
  // columns are 100 apart.
  for (int i = 1; i < kSteps; ++i)
    for (int j = 1; j < kSteps; ++j) {
      Vector2 p = r.min() + Vector2{r.size().x * i / kSteps, r.size().y * j / kSteps};
      // The distance is compared first, so the raycast runs only for points nearer than the best
      // so far.
      if ((!best || (p - r.center()).magnitude() < (*best - r.center()).magnitude()) && free(p)) best = p;
    }
  return best.value_or(r.center());
}

// The first motion puts the finger down and then moves it by the same delta, so that motion is not
// lost.
void DesktopInput::Look(float dx, float dy) {
  engine::Input& in = world_.input();
  engine::TouchField* field = world_.FindObjectOfType<engine::TouchField>();
  if (!field) return;
  engine::Rect r = field->screenRect();
  if (!lookFinger_) {
    lookFinger_ = LookPressPoint(*field);
    in.TouchDown(kLookFinger, *lookFinger_);
  }
  Vector2 next = *lookFinger_ + Vector2{dx, dy} * kLookScale;
  if (!r.Contains(next)) {
    // The finger would leave the panel: lift it and put it down again in the middle.
    in.TouchUp(kLookFinger);
    // The empty position makes the next motion press again at the point LookPressPoint picks.
    lookFinger_.reset();
    return;
  }
  lookFinger_ = next;
  in.TouchMove(kLookFinger, next);
}

// Does nothing to the input when no look finger is down, so callers need not check first.
void DesktopInput::EndLook() {
  if (lookFinger_) world_.input().TouchUp(kLookFinger);
  lookFinger_.reset();
}

void DesktopInput::BeforeFrame() {
  // Opposite keys cancel out. Forward and Right give (1, 1), which is shortened to about (0.71,
  // 0.71) so that a diagonal pushes the stick no further than a single direction.
  Vector2 d{(held_[3] ? 1.f : 0.f) - (held_[1] ? 1.f : 0.f), (held_[0] ? 1.f : 0.f) - (held_[2] ? 1.f : 0.f)};
  if (d.magnitude() > 1.f) d = d.normalized();
  engine::Input& in = world_.input();
  if (d.x == 0 && d.y == 0) {
    if (stickDown_) in.TouchUp(kStickFinger);
    stickDown_ = false;
    return;
  }
  auto* stick = world_.FindObjectOfType<engine::FixedJoystick>();
  if (!stick) return;
  engine::Rect r = stick->screenRect();
  // Without a positive handle range, half the stick's size serves as the reach. With the centre at
  // (150, 150) and a range of 50, Right alone aims at (200, 150).
  Vector2 radius = stick->handleRange > 0 ? Vector2{stick->handleRange, stick->handleRange} : r.size() * 0.5f;
  Vector2 target = r.center() + Vector2{d.x * radius.x, d.y * radius.y};
  if (!stickDown_) {
    // Down on the centre first (always inside the stick); the deflection follows next frame.
    in.TouchDown(kStickFinger, r.center());
    stickDown_ = true;
    lastStick_ = r.center();
    return;
  }
  // A move is sent when the target changed, so a steadily held key queues nothing new.
  if (target.x != lastStick_.x || target.y != lastStick_.y) in.TouchMove(kStickFinger, target);
  lastStick_ = target;
}

void DesktopInput::TypeText(const std::string& text) {
  for (engine::InputField* f : world_.FindObjectsOfType<engine::InputField>())
    if (f->isFocused()) f->set_text(f->text() + text);
}

void DesktopInput::Backspace() {
  for (engine::InputField* f : world_.FindObjectsOfType<engine::InputField>()) {
    // Empty text is skipped because size() - 1 would wrap around to a huge index.
    if (!f->isFocused() || f->text().empty()) continue;
    std::string t = f->text();
    // Continuation bytes look like 10xxxxxx, so the cut steps back over them to the lead byte: for
    // "é", stored as C3 A9, it moves from A9 to C3 and both bytes go.
    std::size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 character
    f->set_text(t.substr(0, cut));
  }
}

}  // namespace lanterns
