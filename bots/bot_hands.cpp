/*
 * Turns a bot's intentions into touches, holds, drags and stick moves on Gestures, and reads the
 * main camera back to calibrate its own turning. Look converts degrees to pixels with the current
 * gains and notes the view it started from; Learn, called after the drag has run, compares the two
 * and corrects the gains. Another Look before Learn overwrites the noted start, so the earlier
 * drag then teaches nothing.
 */
#include "bots/bot_hands.h"

#include <algorithm>
#include <cmath>

#include "apps/lanterns/lib/gestures.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace lanterns::bots {

namespace {
constexpr float kDegrees = 57.29578f;
constexpr int kDragFrames = 4;
// Caps one drag: at the starting yaw gain of 0.35, 320 pixels turn about 112 degrees, so larger
// turns take several calls.
constexpr float kMaxDragPixels = 320.f;
}  // namespace

// Takes the short way round: 350 and 10 give 340, then -20. Exactly -180 becomes 180.
float HeadingDelta(float a, float b) {
  float d = std::fmod(a - b, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

bool Clickable(const engine::GameObject& go) {
  if (!go.activeInHierarchy() || !engine::Canvas::Visible(go)) return false;
  // Starts at the control itself and climbs to the root, as a group on any ancestor can block it.
  for (engine::Transform* t = go.transform(); t; t = t->parent())
    if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>())
      if (!group->interactable || !group->blocksRaycasts || group->alpha <= 0.f) return false;
  if (auto* s = go.GetComponent<engine::Selectable>(); s && !s->interactable) return false;
  return true;
}

bool BotHands::Click(const std::string& name) {
  engine::GameObject* go = world_->Find(name);
  return go && Click(*go);
}

bool BotHands::Click(engine::GameObject& control) {
  if (!Clickable(control) || !control.GetComponent<engine::UiBehaviour>()) return false;
  engine::Vector2 p = engine::RectTransform::RectOf(control).center();
  if (onClick_) onClick_(p, control.name());
  gestures_->Touch(p);
  return true;
}

void BotHands::Hold(const std::string& name, bool down) {
  if (down == held_) return;
  engine::GameObject* go = down ? world_->Find(name) : nullptr;
  // A press that fails leaves held_ false, so the next call tries again.
  if (down && (!go || !Clickable(*go))) return;
  gestures_->Hold(go ? engine::RectTransform::RectOf(*go).center() : engine::Vector2{}, down);
  held_ = down;
}

void BotHands::Stick(float h, float v) {
  ++stickAge_;
  bool still = h == 0 && v == 0;
  bool wasStill = stickH_ == 0 && stickV_ == 0;
  // Starting and stopping always pass this test. Otherwise a change from (0.5, 0.5) to (0.55,
  // 0.55) sums to 0.1 and is dropped, until the 30th call since the last accepted one sends the
  // stick again.
  if (still == wasStill && std::abs(h - stickH_) + std::abs(v - stickV_) < 0.15f && stickAge_ < 30) return;
  // The remembered deflection changes only on an empty result, so otherwise the next call tries
  // again.
  if (!gestures_->Joystick(h, v).empty()) return;
  stickH_ = h, stickV_ = v, stickAge_ = 0;
}

bool BotHands::busy() const { return gestures_->busy(); }

bool BotHands::View(float& yaw, float& pitch) const {
  engine::Camera* cam = engine::Camera::main(*world_);
  if (!cam) return false;
  engine::Vector3 f = cam->transform()->forward();
  yaw = std::atan2(f.x, f.z) * kDegrees;
  // The clamp keeps rounding from pushing asin outside its domain, which would give NaN.
  pitch = -std::asin(std::clamp(f.y, -1.f, 1.f)) * kDegrees;
  return true;
}

void BotHands::Look(float yawDegrees, float pitchDegrees) {
  float dx = std::clamp(yawDegrees / yawGain_, -kMaxDragPixels, kMaxDragPixels);
  float dy = std::clamp(pitchDegrees / pitchGain_, -kMaxDragPixels, kMaxDragPixels);
  if (std::abs(dx) < 1.f && std::abs(dy) < 1.f) return;
  const float w = static_cast<float>(world_->input().screenWidth());
  const float h = static_cast<float>(world_->input().screenHeight());
  // Start on the right half, where the look panel is, leaving room for the drag.
  engine::Vector2 from{w * 0.75f - dx * 0.5f, h * 0.5f - dy * 0.5f};
  gestures_->Drag(from, from + engine::Vector2{dx, dy}, kDragFrames);
  learning_ = View(startYaw_, startPitch_);
  dragX_ = dx, dragY_ = dy;
}

void BotHands::Learn() {
  // Measuring waits until the gestures are done; clearing the flag then makes each drag count once
  // at most.
  if (!learning_ || busy()) return;
  learning_ = false;
  float yaw = 0, pitch = 0;
  if (!View(yaw, pitch)) return;
  // Only drags long enough to measure teach anything; the gains stay within sane bounds.
  auto adjust = [](float& gain, float moved, float pixels) {
    if (std::abs(pixels) < 20.f || std::abs(moved) < 0.5f) return;
    float seen = moved / pixels;
    // Rejecting the opposite sign and tiny ratios keeps a gain from flipping or reaching zero,
    // which Look divides by. A gain of 0.35 and 45 degrees over 100 pixels give 0.40.
    if (seen * gain < 0 || std::abs(seen) < 0.02f || std::abs(seen) > 3.f) return;
    gain = gain * 0.5f + seen * 0.5f;
  };
  adjust(yawGain_, HeadingDelta(yaw, startYaw_), dragX_);
  // Near the pitch limits the view cannot follow the drag: that teaches nothing.
  if (std::abs(pitch) < 75.f) adjust(pitchGain_, pitch - startPitch_, dragY_);
}

void BotHands::TapScreen(engine::Vector2 p) { gestures_->Touch(p); }

bool BotHands::Tap(const engine::GameObject& target) {
  engine::Camera* cam = engine::Camera::main(*world_);
  if (!cam) return false;
  engine::Vector3 s = cam->WorldToScreenPoint(target.transform()->position());
  const float w = static_cast<float>(world_->input().screenWidth());
  const float h = static_cast<float>(world_->input().screenHeight());
  // A point with z at or below 0 lies behind the camera, where x and y can still fall inside the
  // screen.
  if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > w || s.y > h) return false;
  gestures_->Touch({s.x, s.y});
  return true;
}

}  // namespace lanterns::bots
