#pragma once
// Small visual effects: the outline around a highlighted object and a panel's brush splash.
#include <string>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/color.h"
#include "engine/media/animator.h"

namespace engine {

/// An outline drawn around the object's meshes while enabled.
class Outline : public Component {
 public:
  Color color = Color::white();
  /// Pixels.
  float width = 2.f;
  static void Register(TypeBuilder<Outline>& t);
};

/// A brush-stroke splash played over a panel as it opens or closes.
class BrushSplash : public Component {
 public:
  Handle<Animator> brushAnimator;
  /// The brush animator's state PlaySplash plays.
  std::string splashState = "Splash In";

  /// Plays the splash on the brush animator (when there is one) and counts it.
  void PlaySplash();
  int splashCount() const { return splashCount_; }
  static void Register(TypeBuilder<BrushSplash>& t);

 private:
  int splashCount_ = 0;
};

}  // namespace engine
