/*
 * Registers the outline's settings and plays the brush splash by forwarding a state name to
 * another object's animator.
 */
#include "engine/media/highlight.h"

namespace engine {

void Outline::Register(TypeBuilder<Outline>& t) { t.field<&Outline::color>("color").field<&Outline::width>("width"); }

void BrushSplash::PlaySplash() {
  // Counted before the animator is looked up, so the count rises even when there is none.
  ++splashCount_;
  if (Animator* a = brushAnimator.get()) a->Play(splashState);
}

void BrushSplash::Register(TypeBuilder<BrushSplash>& t) {
  t.field<&BrushSplash::brushAnimator>("brushAnimator")
      .field<&BrushSplash::splashState>("splashState")
      .property<int>("splashCount", [](const BrushSplash& b) { return b.splashCount(); }, [](BrushSplash&, int) {}, kState)
      .method<&BrushSplash::PlaySplash>("PlaySplash");
}

}  // namespace engine
