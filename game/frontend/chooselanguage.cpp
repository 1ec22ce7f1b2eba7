/*
 * Runs the language window as a small state machine around waiting_. When no choice is stored,
 * Start schedules ModalWindowIn and sets the flag; either the timer or a press seen by Update then
 * opens the window. ModalWindowOut closes it, stores the mark that stops later openings and hands
 * over to the first-start check.
 */
#include "game/frontend/chooselanguage.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/media/animator.h"
#include "engine/ui/canvas.h"
#include "game/common/preference_keys.h"
#include "game/frontend/first_open.h"

namespace game {

namespace {
// The window's animation clips fade it in and out; the canvas group on the window is what they
// leave behind, so a closed window neither shows nor takes the menu's taps.
void ShowWindow(engine::Component& c, bool shown) {
  if (auto* group = c.GetComponent<engine::CanvasGroup>()) {
    group->alpha = shown ? 1.f : 0.f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
  }
}
}  // namespace

void chooselanguage::Start() {
  mWindowAnimator = GetComponent<engine::Animator>();
  // Only the presence of the key counts, not its value. While the window waits, it already blocks
  // raycasts although it is not yet shown.
  if (!prefs::ChooseLanguage.Has(world().prefs())) {
    Invoke<&chooselanguage::ModalWindowIn>(kOpenDelay);
    waiting_ = true;
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = true;
  }
}

void chooselanguage::Update() {
  if (!waiting_) return;
  const engine::Input& in = world().input();
  bool pressed = in.GetMouseButtonDown(0);
  // Touches are checked only if the mouse gave no press, and the loop stops at the first touch
  // that began in this frame.
  for (int i = 0; i < in.touchCount() && !pressed; ++i) pressed = in.GetTouch(i).phase == engine::TouchPhase::Began;
  if (!pressed) return;
  // Without the cancel, the timer would open the window a second time and replay its clips.
  CancelInvoke<&chooselanguage::ModalWindowIn>();
  ModalWindowIn();
}

void chooselanguage::ModalWindowIn() {
  // Cleared here, so the timer and an early press both end the waiting state.
  waiting_ = false;
  if (mWindowAnimator) mWindowAnimator->Play("Modal Window In");
  ShowWindow(*this, true);
  if (enableSplash && brushAnimator) brushAnimator->Play("Transition Out");
}

void chooselanguage::ModalWindowOut() {
  if (mWindowAnimator) mWindowAnimator->Play("Modal Window Out");
  ShowWindow(*this, false);
  if (enableSplash && brushAnimator) brushAnimator->Play("Transition In");
  // Stored before the check runs, because the check may load another scene.
  prefs::ChooseLanguage.Set(world().prefs(), 1);
  if (FirstOpenGame) FirstOpenGame->Check();
}

void chooselanguage::Register(engine::TypeBuilder<chooselanguage>& t) {
  t.field<&chooselanguage::brushAnimator>("brushAnimator")
      .field<&chooselanguage::enableSplash>("enableSplash")
      .field<&chooselanguage::FirstOpenGame>("FirstOpenGame")
      .field<&chooselanguage::mWindowAnimator>("mWindowAnimator", engine::kState)
      .method<&chooselanguage::ModalWindowIn>("ModalWindowIn")
      .method<&chooselanguage::ModalWindowOut>("ModalWindowOut");
}

}  // namespace game
