#include "apps/lanterns/lib/gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"

namespace lanterns {

using engine::InputEvent;
using engine::Vector2;

// Fills the gap with empty lists: asking for frame 3 of an empty queue makes four entries.
std::vector<InputEvent>& Gestures::At(std::size_t frame) {
  while (schedule_.size() <= frame) schedule_.emplace_back();
  return schedule_[frame];
}

void Gestures::Touch(Vector2 p) {
  // A fresh number per gesture keeps overlapping fingers apart.
  int f = nextFinger_++;
  // Input keeps a touch that began this frame alive until the next one, so both go in at once.
  At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchDown, f, p));
  At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchUp, f));
}

void Gestures::Drag(Vector2 from, Vector2 to, int frames) {
  // Zero or negative counts become 1, which keeps the division below defined.
  frames = std::max(frames, 1);
  int f = nextFinger_++;
  At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchDown, f, from));
  // With 4 frames the moves sit in slots 1 to 4 at 0.25, 0.5, 0.75 and 1 of the way, and the lift
  // in slot 5.
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    At(static_cast<std::size_t>(i)).push_back(engine::Input::Make(InputEvent::Kind::TouchMove, f, from + (to - from) * t));
  }
  // Lift a frame after the last move so the look panel still reads that move.
  At(static_cast<std::size_t>(frames) + 1).push_back(engine::Input::Make(InputEvent::Kind::TouchUp, f));
}

std::string Gestures::Joystick(float h, float v) {
  // Tested before the lookup, so letting go works without a joystick in the scene, and queues
  // nothing if the stick is not held.
  if (h == 0 && v == 0) {
    if (stickHeld_) At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchUp, kStickFinger));
    stickHeld_ = false;
    return {};
  }
  auto* stick = world_.FindObjectOfType<engine::FixedJoystick>();
  if (!stick) return "there is no on-screen joystick (FixedJoystick) in this scene";
  engine::Rect r = stick->screenRect();
  // Without a positive handleRange, half the stick's rectangle is full deflection. With centre
  // (100, 100) and handleRange 50, (1, 0) aims at (150, 100).
  Vector2 radius = stick->handleRange > 0 ? Vector2{stick->handleRange, stick->handleRange} : r.size() * 0.5f;
  Vector2 target = r.center() + Vector2{h * radius.x, v * radius.y};
  if (!stickHeld_) {
    // Press on the centre (always inside the stick), then move out to the deflection.
    At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchDown, kStickFinger, r.center()));
    At(1).push_back(engine::Input::Make(InputEvent::Kind::TouchMove, kStickFinger, target));
    stickHeld_ = true;
  } else {
    // The finger is already down, so a move is enough.
    At(0).push_back(engine::Input::Make(InputEvent::Kind::TouchMove, kStickFinger, target));
  }
  return {};
}

void Gestures::Hold(Vector2 p, bool down) {
  if (down == holding_) return;
  At(0).push_back(down ? engine::Input::Make(InputEvent::Kind::TouchDown, kHoldFinger, p)
                       : engine::Input::Make(InputEvent::Kind::TouchUp, kHoldFinger));
  holding_ = down;
}

void Gestures::Key(engine::KeyCode key, const std::string& how) {
  InputEvent down = engine::Input::Make(InputEvent::Kind::KeyDown);
  down.key = key;
  InputEvent up = engine::Input::Make(InputEvent::Kind::KeyUp);
  up.key = key;
  if (how == "down" || how == "press") At(0).push_back(down);
  // Input holds an up that comes with its down until the next frame.
  if (how == "up" || how == "press") At(0).push_back(up);
}

std::string Gestures::TapPoint(const std::string& object, Vector2& out) const {
  engine::GameObject* first = world_.Find(object);
  if (!first) return "no active object \"" + object + "\"";
  engine::Camera* cam = engine::Camera::main(world_);
  if (!cam) return "there is no main camera to tap through";
  const float w = static_cast<float>(world_.input().screenWidth()), h = static_cast<float>(world_.input().screenHeight());
  auto place = [&](engine::GameObject* go, engine::Vector3& s) -> std::string {
    s = cam->WorldToScreenPoint(go->transform()->position());
    if (s.z <= 0) return "\"" + object + "\" is behind the camera";
    if (s.x < 0 || s.y < 0 || s.x > w || s.y > h) return "\"" + object + "\" is off screen";
    return {};
  };
  // Several objects can share a name (five runes, a key of each colour twice): a player taps
  // the one in view nearest to them, so the tap goes there.
  std::vector<engine::GameObject*> named{first};
  if (object.find('/') == std::string::npos)
    for (engine::GameObject* go : world_.AllObjects())
      if (go != first && go->activeInHierarchy() && go->name() == object) named.push_back(go);
  std::string firstError;
  bool found = false;
  float nearest = 0.f;
  for (engine::GameObject* go : named) {
    engine::Vector3 s;
    std::string error = place(go, s);
    if (!error.empty()) {
      if (go == first) firstError = error;
      continue;
    }
    if (!found || s.z < nearest) out = {s.x, s.y}, nearest = s.z, found = true;
  }
  return found ? std::string() : firstError;
}

std::string Gestures::ClickPoint(const std::string& object, Vector2& out) const {
  engine::GameObject* go = world_.Find(object);
  if (!go) return "no active object \"" + object + "\"";
  if (!go->GetComponent<engine::UiBehaviour>()) return "\"" + object + "\" is not a UI element";
  out = engine::RectTransform::RectOf(*go).center();
  return {};
}

void Gestures::BeforeFrame() {
  if (schedule_.empty()) return;
  for (InputEvent& e : schedule_.front()) world_.input().Push(std::move(e));
  // Empty lists are dropped too; they are what keeps later events at their distance in frames.
  schedule_.pop_front();
}

}  // namespace lanterns
