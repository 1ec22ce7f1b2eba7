#pragma once
// The first-run language window: opens one second after its scene starts, once per install, and
// on closing sends a player who never entered a level to the lobby. A canvas group on the window
// follows the two animation states: shown and taking taps while open, neither while closed.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
}

namespace game {

class FirstOpen;

class chooselanguage : public engine::Component {
 public:
  /// Seconds after the start before the window opens.
  static constexpr float kOpenDelay = 1.f;

  /// The splash brush played with the window.
  engine::Handle<engine::Animator> brushAnimator;
  bool enableSplash = true;
  /// The first-start check run when the window closes.
  engine::Handle<FirstOpen> FirstOpenGame;
  /// The window's own animator, taken at start.
  engine::Handle<engine::Animator> mWindowAnimator;

  void Start() override;
  /// While the window waits to open, a press anywhere opens it at once: the window already
  /// stands over the screen (unseen), so the press is never taken by what lies under it.
  void Update() override;
  /// Plays the window in (and the brush out).
  void ModalWindowIn();
  /// Plays the window out, remembers that it was closed and runs the first-start check.
  void ModalWindowOut();

  static void Register(engine::TypeBuilder<chooselanguage>& t);

 private:
  bool waiting_ = false;
};

}  // namespace game
